/*
 * Turns a stored skill reference and level into usable numbers, once ResolvePrimarySkillDefinition
 * has filled the reference.
 */
#include "game/Characters/PrimarySkillConfig.h"

#include "engine/io/AssetResolver.h"
#include "game/Characters/SkillDefinitionSO.h"

namespace game {

SkillResolvedData PrimarySkillConfig::Resolve() const {
  const auto skill = definition.get();
  if (!skill) return SkillResolvedData{};
  // With useSkillLevelManaCost set, the definition's cost replaces this config's manaCost.
  return skill->ResolveLevel(level, useSkillLevelManaCost, manaCost);
}

void ResolvePrimarySkillDefinition(PrimarySkillConfig& config, eng::AssetResolver& resolver) {
  resolver.Resolve(config.definition, "PrimarySkillConfig.definition");
}

}  // namespace game
