/*
 * Lengthens a skill effect by adding seconds to the SkillContext float named by runtimeKey, so
 * data alone decides which effect gains.
 */
#include "game/Traits/PrimarySkillDurationBonusTraitSO.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillDurationBonusTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // A blank key names no value to extend.
  if (eng::Text::IsBlank(runtimeKey)) return;
  // A negative bonus counts as 0 and cannot shorten the effect.
  TraitEffects::AddFloat(context, runtimeKey, std::max(bonusDurationSeconds, 0.0f));
}

void PrimarySkillDurationBonusTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("runtimeKey", runtimeKey);
  reader.Read("bonusDurationSeconds", bonusDurationSeconds);
}

}  // namespace game
