#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Healing a nearly dead ally cuts the skill's remaining cooldown.
class PrimarySkillCooldownReduceOnCriticalHealTraitSO : public CharacterTraitDefinitionSO {
 public:
  float cooldownReductionPercent = 0.6f;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
