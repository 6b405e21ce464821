/*
 * Reads one item cost, its item reference and count, from like-named JSON keys.
 */
#include "game/Buildings/BuildingUpgradeMaterialCost.h"

namespace game {

void ReadJson(const eng::Json& json, BuildingUpgradeMaterialCost& out) {
  eng::JsonRead(json, "item", out.item);
  eng::JsonRead(json, "count", out.count);
}

}  // namespace game
