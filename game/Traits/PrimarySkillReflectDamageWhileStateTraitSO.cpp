/*
 * Returns a share of the damage its holder has just taken to the unit that dealt it, as long as
 * the holder has the required timed state. The amount is based on the final damage of the hit.
 */
#include "game/Traits/PrimarySkillReflectDamageWhileStateTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillReflectDamageWhileStateTraitSO::OnAfterTakeDamage(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] const DamageInfo& damageInfo,
    [[maybe_unused]] const DamageResult& damageResult) const {
  // Skipping reflected hits stops two holders from bouncing the same damage back and forth without
  // end.
  if (!runtime.HasTimedState(requiredStateKey) || damageInfo.IsReflectedDamage) return;
  if (!(damageResult.FinalDamage > 0.0f)) return;
  const auto& source = damageInfo.SourceRuntime;
  // Damage without a source, self-inflicted damage and hits from a dead source return nothing.
  if (!source || source.get() == &runtime || !source->IsAlive()) return;
  const float amount = damageResult.FinalDamage * std::max(reflectPercent, 0.0f);
  if (!(amount > 0.0f)) return;
  // With 0.4, a 50 point hit returns 20; the last argument marks it as reflected.
  source->TakeDamage(TraitEffects::FixedDamage(amount, reflectDamageType,
                                               runtime.weak_from_this().lock(), traitId, true));
}

void PrimarySkillReflectDamageWhileStateTraitSO::Read(const eng::Json& json,
                                                      eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("requiredStateKey", requiredStateKey);
  reader.Read("reflectPercent", reflectPercent);
  reader.Read("reflectDamageType", reflectDamageType);
}

}  // namespace game
