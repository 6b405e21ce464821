/*
 * Deals a finishing hit after a primary skill cast when the target is an opponent whose remaining
 * health share is at or below a set limit. The check reads health as it stands when the hook runs;
 * the cast's DamageResult plays no part.
 */
#include "game/Traits/PrimarySkillExecuteThresholdTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillExecuteThresholdTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  CharacterBase* unit = context.target.Get();
  // Self-targeted and healing casts leave the caster or an ally as the target; only an
  // opponent is executed.
  if (!unit || !TraitEffects::IsOpponentOf(runtime, unit)) return;
  const auto& targetRuntime = unit->Runtime();
  const CharacterStats* stats = targetRuntime->Stats();
  // A target already dead gets no second hit.
  if (!targetRuntime->IsAlive() || !stats) return;
  const float maximum = stats->MaxHealth.GetValue();
  // Written as a negated test so that a NaN maximum is turned away along with zero and negatives.
  if (!(maximum > 0.0f)) return;
  const float ratio = std::clamp(stats->CurrentHealth / maximum, 0.0f, 1.0f);
  // The limit is inclusive: with 0.25, a target at 250 of 1000 is hit for 250, one at 251 is
  // spared.
  if (ratio > std::clamp(executeHealthPercent, 0.0f, 1.0f)) return;
  unit->TakeDamage(TraitEffects::FixedDamage(std::max(stats->CurrentHealth, 1.0f), DamageType::True,
                                             runtime.weak_from_this().lock(),
                                             "PrimarySkill_Execute"));
}

void PrimarySkillExecuteThresholdTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("executeHealthPercent", executeHealthPercent);
}

}  // namespace game
