#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Common/StatType.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// A permanent bonus on one stat while the trait is registered.
class CharacterStatTraitSO : public CharacterTraitDefinitionSO {
 public:
  StatType targetStat = StatType::Attack;
  float value = 1.0f;
  StatModType modType = StatModType::Flat;

  void OnApplied(CharacterRuntime& runtime, const std::string& sourceKey) const override;
  void OnRemoved(CharacterRuntime& runtime, const std::string& sourceKey) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
