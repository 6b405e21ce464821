/*
 * Multiplies the mana cost held in the SkillContext before the primary skill is cast.
 */
#include "game/Traits/PrimarySkillManaCostMultiplierTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"

namespace game {

void PrimarySkillManaCostMultiplierTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // Several traits compound: 100 mana at 0.7 twice becomes 49. A negative multiplier counts as 0,
  // making the cast free.
  context.manaCost = std::max(context.manaCost * std::max(manaCostMultiplier, 0.0f), 0.0f);
}

void PrimarySkillManaCostMultiplierTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("manaCostMultiplier", manaCostMultiplier);
}

}  // namespace game
