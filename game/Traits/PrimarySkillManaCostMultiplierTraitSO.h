/*
 * Declares a trait that changes the cost for one cast through its SkillContext.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Makes the primary skill cheaper.
class PrimarySkillManaCostMultiplierTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Share of the cost that remains, so 0.7 takes off 30 percent.
  float manaCostMultiplier = 0.7f;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
