#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Longer skill effects through a duration key (fortify by default).
class PrimarySkillDurationBonusTraitSO : public CharacterTraitDefinitionSO {
 public:
  std::string runtimeKey = "HeavyFortify.DurationBonus";
  float bonusDurationSeconds = 2.0f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
