#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// While in a state, each cast slows the enemies around the caster.
class PrimarySkillAreaAttackSpeedDebuffTraitSO : public CharacterTraitDefinitionSO {
 public:
  std::string requiredStateKey = "HeavyFortify.Active";
  int32_t radius = 1;
  float attackSpeedMultiplierPenalty = -0.25f;
  float durationSeconds = 4.0f;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
