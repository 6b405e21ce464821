/*
 * Fills a squad quota from JSON, keeping a negative count as authored; Count() floors it.
 */
#include "game/Maps/MapEnemySquadQuota.h"

namespace game {

void ReadJson(const eng::Json& json, MapEnemySquadQuota& quota) {
  eng::JsonRead(json, "squadId", quota.squadId);
  eng::JsonRead(json, "buttonText", quota.buttonText);
  eng::JsonRead(json, "count", quota.count);
}

}  // namespace game
