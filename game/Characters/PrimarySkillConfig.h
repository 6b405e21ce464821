#pragma once

#include <cstdint>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Characters/SkillResolvedData.h"

namespace eng {
class AssetResolver;
}

namespace game {

class SkillDefinitionSO;

// The primary skill a template names, with the level and mana cost a new character starts from.
struct PrimarySkillConfig {
  eng::AssetRef<SkillDefinitionSO> definition;
  float manaCost = 0.0f;
  int32_t level = 1;
  bool useSkillLevelManaCost = false;

  // The skill's numbers at this config's own level; all zero without a definition.
  SkillResolvedData Resolve() const;
};

// Fills the definition reference after loading; an unknown id is an error naming the key.
void ResolvePrimarySkillDefinition(PrimarySkillConfig& config, eng::AssetResolver& resolver);

}  // namespace game
