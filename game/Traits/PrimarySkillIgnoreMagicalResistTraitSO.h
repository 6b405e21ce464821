#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// The primary skill ignores part of the magic resistance.
class PrimarySkillIgnoreMagicalResistTraitSO : public CharacterTraitDefinitionSO {
 public:
  float ignorePercent = 0.3f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
