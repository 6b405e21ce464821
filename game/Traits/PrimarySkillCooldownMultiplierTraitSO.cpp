/*
 * Scales the cooldown held in the cast's SkillContext before the primary skill is cast.
 */
#include "game/Traits/PrimarySkillCooldownMultiplierTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"

namespace game {

void PrimarySkillCooldownMultiplierTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // Traits of this kind multiply: 10 becomes 7 at 0.7, and 4.9 after a second one. A negative
  // multiplier gives 0.
  context.cooldown = std::max(context.cooldown * std::max(cooldownMultiplier, 0.0f), 0.0f);
}

void PrimarySkillCooldownMultiplierTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("cooldownMultiplier", cooldownMultiplier);
}

}  // namespace game
