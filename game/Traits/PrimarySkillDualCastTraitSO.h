#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// A chance that the medic skill heals and strikes in one cast.
class PrimarySkillDualCastTraitSO : public CharacterTraitDefinitionSO {
 public:
  float triggerChance = 0.35f;
  float effectMultiplier = 0.8f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
