/*
 * Declares the trait that debuffs physical resistance on explosion targets after the cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Explosion hits lower the targets' physical resistance.
class ExplosiveChargePhysicalResistDebuffTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Passed to the helper with its sign unchanged, so a penalty is written as a negative number.
  float physicalResistPenalty = -0.2f;
  float durationSeconds = 3.0f;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
