#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Summon hits lower the target's dodge for a while.
class PrimarySkillSummonHitDodgeDebuffTraitSO : public CharacterTraitDefinitionSO {
 public:
  float dodgeDebuffPercent = -0.8f;
  float durationSeconds = 3.0f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
