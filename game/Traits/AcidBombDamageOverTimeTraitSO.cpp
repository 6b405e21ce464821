/*
 * Starts one routine per acid-hit target after a cast, which deals damage in ticks until the time
 * runs out or the target is gone or dead. The damage rate is fixed at the cast from the caster's
 * intelligence, so later stat changes do not affect running routines.
 */
#include "game/Traits/AcidBombDamageOverTimeTraitSO.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

// Parameters are taken by value because the routine outlives the call that starts it; references
// could dangle after the first wait.
eng::Routine AcidBombDamageOverTimeTraitSO::DamageOverTime(
    eng::Ref<CharacterBase> target, float duration, float dps, float tick, DamageType type,
    std::string sourceId, std::shared_ptr<CharacterRuntime> source) {
  float remaining = std::max(duration, 0.0f);
  while (remaining > 0.0f) {
    // The last tick is shortened to fit: 2.5 seconds with a tick of 1 waits 1, 1 and 0.5, and at
    // 10 per second deals 10, 10 and 5.
    const float wait = std::min(tick, remaining);
    co_await eng::WaitForSeconds{wait};
    remaining -= wait;
    // Fetched again after each wait, since the unit may have gone or died meanwhile.
    CharacterBase* unit = target.Get();
    if (!unit || !unit->Runtime() || !unit->Runtime()->IsAlive()) co_return;
    const float damage = dps * wait;
    if (!(damage > 0.0f)) continue;
    unit->TakeDamage(TraitEffects::FixedDamage(damage, type, source, sourceId));
  }
}

void AcidBombDamageOverTimeTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  if (!runtime.Stats()) return;
  const SkillHitList hits = TraitEffects::HitList(context, SkillRuntimeKeys::AcidHitTargets);
  if (!hits || hits->empty()) return;
  const float dps =
      runtime.Stats()->Intelligence.GetValue() * std::max(intelligenceDamagePerSecondRatio, 0.0f);
  // Written as a negation so that NaN stops here too.
  if (!(dps > 0.0f)) return;
  // Gives null instead of throwing when no shared pointer owns the runtime.
  const auto source = runtime.weak_from_this().lock();
  for (const auto& target : *hits) {
    CharacterBase* unit = target ? target->OwnerCharacter() : nullptr;
    if (!unit) continue;
    // The minimum tick matters: a tick of 0 would never reduce the remaining time, and the loop
    // would not end.
    unit->StartRoutine(DamageOverTime(unit, std::max(durationSeconds, 0.1f), dps,
                                      std::max(tickIntervalSeconds, 0.1f), damageType,
                                      traitId + "|DoT", source));
  }
}

void AcidBombDamageOverTimeTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("durationSeconds", durationSeconds);
  reader.Read("intelligenceDamagePerSecondRatio", intelligenceDamagePerSecondRatio);
  reader.Read("tickIntervalSeconds", tickIntervalSeconds);
  reader.Read("damageType", damageType);
}

}  // namespace game
