/*
 * Declares a trait that adjusts only the SkillContext before the cast and heals nobody itself.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Stronger heals on a badly wounded target.
class PrimarySkillLowHealthHealBonusTraitSO : public CharacterTraitDefinitionSO {
 public:
  float healthThreshold = 0.3f;
  // Added to 1, so 0.3 means 1.3 times the heal; negatives count as 0.
  float bonusMultiplier = 0.3f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
