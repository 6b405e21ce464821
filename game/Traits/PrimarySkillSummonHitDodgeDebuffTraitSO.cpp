/*
 * Stores the strength and duration of a dodge debuff for summon hits in the SkillContext before
 * the cast.
 */
#include "game/Traits/PrimarySkillSummonHitDodgeDebuffTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillSummonHitDodgeDebuffTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // Strengths add up with their sign kept, so a debuff needs a negative value.
  TraitEffects::AddFloat(context, SkillRuntimeKeys::SummonHitDodgeDebuffPercent,
                         dodgeDebuffPercent);
  const float stored =
      TraitEffects::StoredFloat(context, SkillRuntimeKeys::SummonHitDodgeDebuffDuration, 0.0f);
  // Durations do not add up; the longest wins. Traits of -0.1 for 3 seconds and -0.2 for 5 store
  // -0.3 for 5 seconds.
  context.SetRuntime<float>(SkillRuntimeKeys::SummonHitDodgeDebuffDuration,
                            std::max(stored, std::max(durationSeconds, 0.0f)));
}

void PrimarySkillSummonHitDodgeDebuffTraitSO::Read(const eng::Json& json,
                                                   eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("dodgeDebuffPercent", dodgeDebuffPercent);
  reader.Read("durationSeconds", durationSeconds);
}

}  // namespace game
