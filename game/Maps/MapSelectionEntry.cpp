/*
 * Fills one map entry from its JSON object, key by key under the same names as the fields; the
 * values are checked later, when MapSelectionSO reads the whole list.
 */
#include "game/Maps/MapSelectionEntry.h"

namespace game {

void ReadJson(const eng::Json& json, MapSelectionEntry& entry) {
  eng::JsonRead(json, "mapId", entry.mapId);
  eng::JsonRead(json, "mapName", entry.mapName);
  eng::JsonRead(json, "description", entry.description);
  eng::JsonRead(json, "recommendedLevel", entry.recommendedLevel);
  eng::JsonRead(json, "drops", entry.drops);
  eng::JsonRead(json, "difficulties", entry.difficulties);
  eng::JsonRead(json, "defaultDifficultyIndex", entry.defaultDifficultyIndex);
  eng::JsonRead(json, "icon", entry.icon);
}

}  // namespace game
