#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Stored as an integer in authored data.
enum class SummonScaledStat : int32_t { MaxHealth = 0, Attack = 1 };

// Summons scale harder on one stat.
class PrimarySkillSummonStatScaleTraitSO : public CharacterTraitDefinitionSO {
 public:
  SummonScaledStat scaledStat = SummonScaledStat::MaxHealth;
  float scaleAddPercent = 0.3f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
