/*
 * Declares a trait whose bonuses travel with one cast's SkillContext.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Summons enter with extra resistances.
class PrimarySkillSummonEntryResistTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Added to the stored total for physical resistance; magic resistance has a separate total
  // below.
  float physicalResistBonus = 20.0f;
  float magicResistBonus = 20.0f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
