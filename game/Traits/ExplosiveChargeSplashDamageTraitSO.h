/*
 * Declares the trait that holds a splash damage bonus and adds it to the context before a cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Harder explosion arms.
class ExplosiveChargeSplashDamageTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Values below 0 have no effect.
  float splashDamageMultiplierAdd = 0.2f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
