/*
 * Declares the trait that holds a centre damage bonus and adds it to the context before a cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// A harder explosion centre.
class ExplosiveChargeCenterDamageTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Added to a runtime value, not multiplied with it.
  float centerDamageMultiplierAdd = 0.25f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
