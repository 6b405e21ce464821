/*
 * Raises the magic resistance ignore share in the SkillContext before the primary skill is cast.
 */
#include "game/Traits/PrimarySkillIgnoreMagicalResistTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"

namespace game {

void PrimarySkillIgnoreMagicalResistTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // The larger share wins instead of adding up: 0.5 already stored and 0.3 here gives 0.5, not
  // 0.8.
  context.ignoreMagicalResistPercent =
      std::clamp(std::max(context.ignoreMagicalResistPercent, ignorePercent), 0.0f, 1.0f);
}

void PrimarySkillIgnoreMagicalResistTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("ignorePercent", ignorePercent);
}

}  // namespace game
