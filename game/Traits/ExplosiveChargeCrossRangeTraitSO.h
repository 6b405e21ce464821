/*
 * Declares the trait that holds a cross range bonus and adds it to the context before a cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// A longer explosion cross.
class ExplosiveChargeCrossRangeTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Values below 0 have no effect.
  int32_t crossRangeBonus = 1;

  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
