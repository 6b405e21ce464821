/*
 * Gives a timed stat modifier to the caster or to the skill's target when a primary cast hits or
 * kills. Each hook first checks the configured trigger, so one trait reacts to just one of the two
 * events. Both then go through Apply, which finds the receiver, checks it and adds the modifier.
 */
#include "game/Traits/PrimarySkillApplyStatModifierTraitSO.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillApplyStatModifierTraitSO::Apply(CharacterRuntime& runtime,
                                                 const SkillContext* context,
                                                 const char* eventTag) const {
  CharacterRuntime* receiver = nullptr;
  if (target == PrimarySkillTraitTarget::Caster) {
    receiver = &runtime;
  } else if (context) {
    const CharacterBase* unit = context->target.Get();
    receiver = unit ? unit->Runtime().get() : nullptr;
  }
  // A missing target, runtime or stat set ends here without effect.
  if (!receiver || !receiver->Stats()) return;
  // Only a receiver chosen as Target must be alive; the caster is not checked.
  if (target == PrimarySkillTraitTarget::Target && !receiver->IsAlive()) return;
  CharacterStat* stat = receiver->Stats()->GetStat(statType);
  if (!stat) return;
  // The key joins trait, event, frame and a random number, so two applications in the same frame
  // will rarely share one.
  TraitEffects::AddTemporaryModifier(
      stat, value, modType, sourceType,
      eng::Text::Format("{0}|{1}|{2}|{3}", traitId, eventTag, eng::Time::FrameCount(),
                        eng::Random::Range(0, 100000)),
      std::max(durationSeconds, 0.01f));
}

void PrimarySkillApplyStatModifierTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  if (trigger != PrimarySkillStatModifierTrigger::OnHit) return;
  // A hit needs both damage to the primary target and no dodge.
  if (!context.damagedPrimaryTarget || damageResult.IsDodged) return;
  Apply(runtime, &context, "Hit");
}

void PrimarySkillApplyStatModifierTraitSO::OnKilledTarget(
    [[maybe_unused]] CharacterRuntime& runtime,
    [[maybe_unused]] const std::shared_ptr<CharacterRuntime>& targetRuntime,
    [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] const DamageResult& damageResult) const {
  if (trigger != PrimarySkillStatModifierTrigger::OnKill) return;
  Apply(runtime, &context, "Kill");
}

void PrimarySkillApplyStatModifierTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("trigger", trigger);
  reader.Read("target", target);
  reader.Read("statType", statType);
  reader.Read("value", value);
  reader.Read("modType", modType);
  reader.Read("durationSeconds", durationSeconds);
  reader.Read("sourceType", sourceType);
}

}  // namespace game
