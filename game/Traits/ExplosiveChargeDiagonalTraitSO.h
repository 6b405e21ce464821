#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// The explosion also reaches the four diagonal neighbours.
class ExplosiveChargeDiagonalTraitSO : public CharacterTraitDefinitionSO {
 public:
  void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
