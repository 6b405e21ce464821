/*
 * Merges this trait's dual cast chance and effect strength into the cast's SkillContext.
 */
#include "game/Traits/PrimarySkillDualCastTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"

namespace game {

void PrimarySkillDualCastTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // The higher chance wins and chances do not add up: 0.35 and 0.2 give 0.35.
  context.dualCastChance = std::clamp(std::max(context.dualCastChance, triggerChance), 0.0f, 1.0f);
  const float m = std::min(context.dualCastEffectMultiplier, effectMultiplier);
  if (m > 1.0f) {
    context.dualCastEffectMultiplier = 1.0f;
  } else if (m > 0.0f) {
    context.dualCastEffectMultiplier = m;
  } else {
    // A context value of 0 or less counts as unset: 0 with an effectMultiplier of 0.8 gives 0.8.
    context.dualCastEffectMultiplier = std::clamp(effectMultiplier, 0.0f, 1.0f);
  }
}

void PrimarySkillDualCastTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("triggerChance", triggerChance);
  reader.Read("effectMultiplier", effectMultiplier);
}

}  // namespace game
