#include "game/Characters/PrimarySkillConfig.h"

#include "engine/io/AssetResolver.h"

namespace game {

void ResolvePrimarySkillDefinition(PrimarySkillConfig& config, eng::AssetResolver& resolver) {
  if (!config.definition.HasId()) return;
  resolver.Error("PrimarySkillConfig.definition",
                 "skill definition '" + config.definition.id + "' cannot be referenced yet");
}

}  // namespace game
