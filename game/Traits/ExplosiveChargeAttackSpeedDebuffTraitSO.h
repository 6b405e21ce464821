/*
 * Declares the trait that debuffs attack speed on explosion targets after the cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Explosion hits slow the targets' attacks.
class ExplosiveChargeAttackSpeedDebuffTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Passed to the helper with its sign unchanged, so a penalty is written as a negative number.
  float attackSpeedMultiplierPenalty = -0.2f;
  float durationSeconds = 2.0f;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
