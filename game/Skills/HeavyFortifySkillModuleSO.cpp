/*
 * Strengthens the caster with flat physical and magic resistance and two timed states, all given
 * the same duration. ExecuteImpact takes each amount from the SkillContext if it is set there and
 * from the module's settings otherwise, then writes to the caster's runtime and stats. It deals no
 * damage, so damageResult stays empty even on success.
 */
#include "game/Skills/HeavyFortifySkillModuleSO.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"
#include "game/Characters/StatModifier.h"
#include "game/Skills/SkillModuleTargeting.h"

namespace game {

namespace {
// Compares approximately, so a tiny rounding remainder also counts as zero.
bool CountsAsZero(float value) { return eng::Mathf::Approximately(value, 0.0f); }
}  // namespace

bool HeavyFortifySkillModuleSO::TryResolveTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                                                 const SkillResolvedData&,
                                                 std::shared_ptr<BattleUnitRuntime>& target,
                                                 int32_t& requiredRange) const {
  return SkillModuleTargeting::TargetSelf(caster, target, requiredRange);
}

// Not clamped here: a negative bonus shortens the effect, and the minimum in ExecuteImpact catches
// what falls too low.
float HeavyFortifySkillModuleSO::ResolveDurationBonus(const SkillContext& context) {
  return context.RuntimeValueOr<float>(DurationBonusRuntimeKey, 0.0f);
}

// A null stat or a zero amount adds nothing. A negative amount is let through and lowers the stat.
void HeavyFortifySkillModuleSO::ApplyTemporaryModifier(CharacterStat* stat, float value,
                                                       const std::string& sourceId,
                                                       float duration) {
  if (!stat || CountsAsZero(value)) return;
  stat->AddModifier(std::make_shared<StatModifier>(value, StatModType::Flat,
                                                   StatModDuration::Temporary,
                                                   StatModSourceType::Buff, sourceId, duration));
}

bool HeavyFortifySkillModuleSO::ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                                              DamageResult& damageResult) const {
  damageResult = DamageResult{};
  if (!context) return false;
  CharacterBase* caster = context->caster.Get();
  if (!caster) return false;
  const std::shared_ptr<CharacterRuntime> runtime = caster->Runtime();
  if (!runtime || !runtime->Stats()) return false;

  // With a base of 4 and a bonus of 1.5, an unset context gives 5.5; a context duration of 6 gives
  // 7.5.
  float duration = context->fortifyDuration > 0.0f ? context->fortifyDuration : baseDuration;
  // Zero in the context means not set, so a cast can't ask for no resistance this way; a negative
  // value does count as set.
  const float physical = CountsAsZero(context->fortifyPhysicalResistBonus)
                             ? physicalResistBonus
                             : context->fortifyPhysicalResistBonus;
  const float magic = CountsAsZero(context->fortifyMagicResistBonus)
                          ? magicResistBonus
                          : context->fortifyMagicResistBonus;
  duration = duration + ResolveDurationBonus(*context);
  // NaN (a broken bonus) falls to the shortest window instead of a never-ending one.
  duration = duration > 0.01f ? duration : 0.01f;

  // The frame number and the random number keep the modifiers of separate casts apart; two casts
  // of one skill in the same frame differ by the random number alone. The suffixes below tell the
  // two resistances apart.
  const std::string prefix =
      eng::Text::Format("{0}|Fortify|{1}|{2}", context->SkillId(""), eng::Time::FrameCount(),
                        eng::Random::Range(0, 100000));
  CharacterStats* stats = runtime->Stats();
  ApplyTemporaryModifier(&stats->PhysicalResist, physical, prefix + "_PRes", duration);
  ApplyTemporaryModifier(&stats->MagicResist, magic, prefix + "_MRes", duration);
  runtime->AddTimedState(ActiveStateKey, duration);
  runtime->AddTimedState(std::string(CharacterRuntime::TimedStateTaunt), duration);

  context->skipDefaultImpact = true;
  context->target = caster;
  // Publishes the final duration, with bonus and minimum applied, to later readers of the context.
  context->SetRuntime<float>(ActiveStateKey, duration);
  return true;
}

void HeavyFortifySkillModuleSO::Read(const eng::Json&, eng::AssetReader& reader) {
  reader.Read("baseDuration", baseDuration);
  reader.Read("physicalResistBonus", physicalResistBonus);
  reader.Read("magicResistBonus", magicResistBonus);
}

}  // namespace game
