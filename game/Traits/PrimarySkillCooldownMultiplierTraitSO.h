/*
 * Declares the trait that scales a primary skill's cooldown before the cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Shortens the primary skill's cooldown.
class PrimarySkillCooldownMultiplierTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Below 1 shortens and above 1 lengthens, as there is no upper limit.
  float cooldownMultiplier = 0.7f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
