#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// While in a state, critical hits hurt less.
class PrimarySkillCritDamageResistTraitSO : public CharacterTraitDefinitionSO {
 public:
  std::string requiredStateKey = "HeavyFortify.Active";
  float critBonusReductionPercent = 0.8f;

  void OnBeforeTakeDamage(CharacterRuntime& runtime, DamageInfo& damageInfo) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
