/*
 * Declares a trait whose two bonuses are independent, so setting one to zero leaves a buff on the
 * other alone.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// The healed ally gains resistances for a while.
class PrimarySkillHealResistBuffTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Flat points, not a share of the current resistance.
  float physicalResistBonus = 20.0f;
  float magicResistBonus = 20.0f;
  // Raised to at least 0.01 on use.
  float durationSeconds = 3.0f;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
