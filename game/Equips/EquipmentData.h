#pragma once

#include <cstdint>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemStatBonus.h"

namespace game {

class CharacterTraitDefinitionSO;

// A wearable item: its fixed bonuses and traits go to the wearer together with rolled affixes.
class EquipmentData : public ItemData {
 public:
  int32_t requiredLevel = 1;
  // Mana one basic-attack shot costs; 0 or less costs nothing.
  float manaCostPerShot = 0.0f;
  std::vector<ItemStatBonus> StatBonuses;
  // Unresolved or missing references read empty and are skipped by readers.
  std::vector<eng::AssetRef<CharacterTraitDefinitionSO>> TraitBonuses;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
