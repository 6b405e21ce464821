/*
 * Declares a trait that trades summon attack for numbers.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// More summons, each a little weaker.
class PrimarySkillSummonCountTraitSO : public CharacterTraitDefinitionSO {
 public:
  // A total to reach, not an amount added to the stored count.
  int32_t summonCount = 2;
  // Multiplies the stored scale; negatives count as 0.
  float attackScaleMultiplier = 0.7f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
