/*
 * Reads a building material and filters its effects; the pointers it hands out hold only while
 * collectibleEffects is neither changed nor destroyed.
 */
#include "game/Inventory/BuildingMaterialItemData.h"

namespace game {

bool BuildingMaterialItemData::TryGetCollectibleEffects(
    std::vector<const CollectibleEffectEntry*>& results) const {
  results.clear();
  // With the flag off, authored entries are ignored and the result is false.
  if (isCollectible) {
    for (const auto& effect : collectibleEffects) {
      if (effect.HasValue()) results.push_back(&effect);
    }
  }
  return !results.empty();
}

void BuildingMaterialItemData::Read(const eng::Json& json, eng::AssetReader& reader) {
  ItemData::Read(json, reader);
  eng::JsonRead(json, "isCollectible", isCollectible);
  eng::JsonRead(json, "collectibleEffects", collectibleEffects);
}

}  // namespace game
