/*
 * Stores a summon count and an attack scale multiplier in the SkillContext before the cast, under
 * SkillRuntimeKeys.
 */
#include "game/Traits/PrimarySkillSummonCountTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillSummonCountTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  const int32_t stored = context.RuntimeValueOr<int32_t>(SkillRuntimeKeys::SummonCount, 0);
  // Counts do not add up; the highest wins, with at least 1. A stored 3 stays 3 against a
  // summonCount of 2.
  context.SetRuntime<int32_t>(SkillRuntimeKeys::SummonCount,
                              std::max(stored, std::max(summonCount, int32_t{1})));
  const float multiplier =
      TraitEffects::StoredFloat(context, SkillRuntimeKeys::SummonAttackScaleMultiplier, 1.0f);
  // Multipliers do compound, so two traits of 0.7 leave 0.49 even though the count may not have
  // grown.
  context.SetRuntime<float>(SkillRuntimeKeys::SummonAttackScaleMultiplier,
                            multiplier * std::max(attackScaleMultiplier, 0.0f));
}

void PrimarySkillSummonCountTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("summonCount", summonCount);
  reader.Read("attackScaleMultiplier", attackScaleMultiplier);
}

}  // namespace game
