/*
 * Declares the trait that holds an authored projectile bonus and adds it to the context before a
 * cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// More acid bombs per volley.
class AcidBombProjectileCountTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Negative values count as 0 when applied.
  int32_t additionalProjectileCount = 1;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
