#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Common/CharacterClass.h"
#include "game/Items/ItemData.h"

namespace game {

class AffixPoolSO;
class CharacterTraitDefinitionSO;

enum class UpgradeStoneCategory : int32_t { General = 0, ClassSpecific = 1 };

// The roll range of a stone's quality multiplier for one rarity.
struct StoneQualityScale {
  Rarity rarity = Rarity::Common;
  float minMultiplier = 1.0f;
  float maxMultiplier = 1.0f;
};

void ReadJson(const eng::Json& json, StoneQualityScale& scale);

// A stone that forges one affix onto a piece of equipment.
class UpgradeStoneData : public ItemData {
 public:
  UpgradeStoneCategory category = UpgradeStoneCategory::General;
  // The class a class-specific stone is for; None means any class.
  CharacterClass targetClass = CharacterClass::None;
  eng::AssetRef<AffixPoolSO> affixPool;
  std::vector<eng::AssetRef<CharacterTraitDefinitionSO>> traitPool;
  std::vector<StoneQualityScale> qualityScales;

  bool CanUseOnClass(CharacterClass characterClass) const;
  // Uniform between the bounds of the first row for the stone's own rarity; 1 without a row.
  float RollQualityMultiplier() const;
  // Uniform among the resolved trait pool entries; null when there are none.
  std::shared_ptr<CharacterTraitDefinitionSO> GetRandomTraitDefinition() const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
