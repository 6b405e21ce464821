/*
 * Fills a range from JSON without putting x and y in order.
 */
#include "game/Maps/MapIntRange.h"

namespace game {

void ReadJson(const eng::Json& json, MapIntRange& range) {
  eng::JsonRead(json, "x", range.x);
  eng::JsonRead(json, "y", range.y);
}

}  // namespace game
