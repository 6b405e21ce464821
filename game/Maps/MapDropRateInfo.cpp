/*
 * Fills one plain drop-list line, an item type and its percent, from JSON.
 */
#include "game/Maps/MapDropRateInfo.h"

namespace game {

void ReadJson(const eng::Json& json, MapDropRateInfo& info) {
  eng::JsonRead(json, "itemType", info.itemType);
  eng::JsonRead(json, "dropPercent", info.dropPercent);
}

}  // namespace game
