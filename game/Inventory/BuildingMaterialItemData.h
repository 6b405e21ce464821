#pragma once

#include <vector>

#include "game/Inventory/CollectibleEffectEntry.h"
#include "game/Items/ItemData.h"

namespace game {

// A building material; a collectible one grants its effects while collected.
class BuildingMaterialItemData : public ItemData {
 public:
  bool isCollectible = false;
  std::vector<CollectibleEffectEntry> collectibleEffects;

  // Empties `results`, then, for a collectible material, appends every entry with a value in
  // authored order (pointers into this definition). True when something was appended.
  bool TryGetCollectibleEffects(std::vector<const CollectibleEffectEntry*>& results) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
