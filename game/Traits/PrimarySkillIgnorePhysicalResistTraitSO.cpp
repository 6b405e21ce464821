/*
 * Raises the physical resistance ignore share in the SkillContext before the cast, leaving the
 * magical one alone.
 */
#include "game/Traits/PrimarySkillIgnorePhysicalResistTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"

namespace game {

void PrimarySkillIgnorePhysicalResistTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // Taking the maximum makes the order of several such traits irrelevant; the clamp then holds the
  // result within 0..1.
  context.ignorePhysicalResistPercent =
      std::clamp(std::max(context.ignorePhysicalResistPercent, ignorePercent), 0.0f, 1.0f);
}

void PrimarySkillIgnorePhysicalResistTraitSO::Read(const eng::Json& json,
                                                   eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("ignorePercent", ignorePercent);
}

}  // namespace game
