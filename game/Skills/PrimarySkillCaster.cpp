/*
 * Runs a unit's primary skill from the readiness check to recovery. UsePrimarySkill gates on
 * cooldown, modules and mana, then starts CastPrimarySkill, a routine that shares one SkillContext
 * with modules and traits. BuildPrimarySkillContext supplies the resolved numbers for casts and
 * previews alike and refreshes unit.primarySkillData, which the duration query and the cooldown
 * fallback read. The cooldown is kept on the unit as an absolute ready time, and resetting or
 * reducing it also updates the active battle record.
 */
#include "game/Skills/PrimarySkillCaster.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/SkillContext.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Skills/ISkillCustomImpactExecutor.h"

namespace game {

namespace {

// Slots are listed but none of them names a module that exists.
bool HasOnlyMissingModules(const SkillDefinitionSO& skill) {
  // A skill with no slots at all gives false here, so it still casts and relies on the default
  // impact.
  return !skill.modules.empty() && !skill.HasAnyModule();
}

}  // namespace

std::shared_ptr<SkillContext> PrimarySkillCaster::BuildPrimarySkillContext(CharacterBase& unit,
                                                                           CharacterBase* target,
                                                                           bool applyTraits) {
  if (!unit.primarySkill) return nullptr;
  const auto& unitTemplate = unit.CharacterTemplate();
  const auto& runtime = unit.Runtime();
  if (unitTemplate) {
    const PrimarySkillConfig& config = unitTemplate->PrimarySkillConfig;
    const auto definition = config.definition.get();
    // The runtime's skill level wins; the configured level is used only for a unit without a
    // runtime.
    const int32_t level = runtime ? runtime->PrimarySkillLevel() : config.level;
    unit.primarySkillData =
        definition ? definition->ResolveLevel(level, config.useSkillLevelManaCost, config.manaCost)
                   : SkillResolvedData{};
  } else {
    unit.primarySkillData = SkillResolvedData{};
  }
  // The cache is already overwritten here, so a null result still leaves the newly resolved data
  // on the unit.
  if (unit.primarySkillData.skillLevel <= 0) return nullptr;
  auto context =
      std::make_shared<SkillContext>(unit.primarySkill, unit.primarySkillData, &unit, target);
  // Traits get the context before a caller reads manaCost or cooldown from it, so their changes
  // count in casts and previews.
  if (applyTraits && runtime) runtime->NotifyBeforePrimarySkillCast(*context);
  return context;
}

bool PrimarySkillCaster::UsePrimarySkill(CharacterBase& unit, CharacterBase* target) {
  if (!unit.primarySkill || !target) return false;
  if (eng::Time::Now() < unit.primarySkillNextReadyTime) return false;
  if (HasOnlyMissingModules(*unit.primarySkill)) {
    eng::Log::Warning("技能 " + unit.primarySkill->skillId + " 没有可用的模块，无法释放。");
    return false;
  }
  const auto context = BuildPrimarySkillContext(unit, target, true);
  if (!context || !context->target) return false;

  // A trait that pushes the cost below zero makes the cast free instead of giving mana back.
  const float cost = std::max(context->manaCost, 0.0f);
  const auto& runtime = unit.Runtime();
  // Paying is the last check, so a cast refused by an earlier one spends no mana.
  if (runtime && cost > 0.0f && runtime->Stats() && !runtime->Stats()->ConsumeMana(cost))
    return false;
  unit.lastResolvedPrimarySkillManaCost = cost;
  unit.lastResolvedPrimarySkillCooldown = std::max(context->cooldown, 0.0f);

  // The first step runs inside this call; with no wind-up the whole impact does.
  unit.StartRoutine(CastPrimarySkill(context));
  // The cooldown counts from the start of the cast, wind-up included: started at 20 with a
  // cooldown of 8, the next cast may begin at 28.
  if (unit.lastResolvedPrimarySkillCooldown > 0.0f)
    unit.primarySkillNextReadyTime = eng::Time::Now() + unit.lastResolvedPrimarySkillCooldown;
  return true;
}

// Takes the context by value so that the coroutine frame keeps it alive across the waits.
eng::Routine PrimarySkillCaster::CastPrimarySkill(std::shared_ptr<SkillContext> context) {
  CharacterBase* caster = context->caster.Get();
  if (!caster || !context->definition) co_return;
  if (auto* feedback = caster->GetGameObject().GetComponent<CharacterFeedbackBase>())
    feedback->PlayPrimarySkillTelegraph();

  // A local copy keeps the modules alive and gives each phase the same list, even if the
  // definition changes during a wait.
  const std::vector<std::shared_ptr<SkillModuleSO>> modules = context->definition->ModuleList();
  for (const auto& module : modules) module->OnWindup(context);
  if (context->windupTime > 0.0f) co_await eng::WaitForSeconds{context->windupTime};
  for (const auto& module : modules) module->OnCast(context);

  DamageResult result;
  bool owned = false;
  // Executors are asked in list order and the first to return true owns the impact. One that
  // returns false passes it on, and the default hit remains possible.
  for (const auto& module : modules) {
    const auto* executor = dynamic_cast<const ISkillCustomImpactExecutor*>(module.get());
    if (executor && executor->ExecuteImpact(context, result)) {
      owned = true;
      break;
    }
  }
  if (!owned && !context->skipDefaultImpact) {
    // Looked up only now because the target may have gone during the wind-up. Ending here also
    // skips the after-cast traits and the recovery.
    CharacterBase* target = context->target.Get();
    if (!target) co_return;
    caster = context->caster.Get();
    // A self-targeted skill whose module declined (a summon without a template) must not land
    // its damage on the caster.
    if (target != caster) {
      const DamageInfo info = context->BuildSkillDamageInfo(
          context->ComputeFinalDamage(), context->damageType, context->SkillId(""));
      result = target->TakeDamage(info);
      context->damagedTarget = target;
      context->damagedPrimaryTarget = true;
      context->hasExecutedDamageResult = true;
      context->executedDamageResult = result;
    }
  }
  while (!context->IsDeferredImpactResolved()) co_await eng::NextFrame{};

  // A deferred impact lands after ExecuteImpact has returned, so its result comes through the
  // context and replaces the local one.
  if (context->hasExecutedDamageResult) result = context->executedDamageResult;
  caster = context->caster.Get();
  if (caster && caster->Runtime()) caster->Runtime()->NotifyAfterPrimarySkillCast(*context, result);

  if (context->recoverTime > 0.0f) co_await eng::WaitForSeconds{context->recoverTime};
  for (const auto& module : modules) module->OnRecover(context);
}

// Builds a temporary context with traits applied, so the preview shows the adjusted cost. At skill
// level 0 there is no context and the unit's stored cost is returned.
float PrimarySkillCaster::GetPrimarySkillManaCostPreview(CharacterBase& unit) {
  if (!unit.primarySkill) return 0.0f;
  if (const auto preview = BuildPrimarySkillContext(unit, nullptr, true))
    return std::max(preview->manaCost, 0.0f);
  return unit.primarySkillManaCost;
}

float PrimarySkillCaster::GetPrimarySkillCooldown(CharacterBase& unit) {
  if (!unit.primarySkill) return 0.0f;
  // The last cast's cooldown already includes its traits, so a preview is built only when no
  // positive value is recorded.
  if (unit.lastResolvedPrimarySkillCooldown > 0.0f) return unit.lastResolvedPrimarySkillCooldown;
  if (const auto preview = BuildPrimarySkillContext(unit, nullptr, true))
    return std::max(preview->cooldown, 0.0f);
  return std::max(unit.primarySkillData.cooldown, 0.0f);
}

float PrimarySkillCaster::GetPrimarySkillExecutionDuration(const CharacterBase& unit) {
  if (!unit.primarySkill) return 0.0f;
  // castTime is left out because the cast routine never waits on it. A wind-up of 0.4 and a
  // recovery of 0.6 give 1.0; waiting for a deferred impact comes on top.
  return std::max(unit.primarySkillData.windupTime, 0.0f) +
         std::max(unit.primarySkillData.recoverTime, 0.0f);
}

void PrimarySkillCaster::ResetPrimarySkillCooldown(CharacterBase& unit) {
  unit.primarySkillNextReadyTime = 0.0f;
  if (const auto record = unit.ActiveBattleRuntime()) record->ResetPrimarySkillCooldown();
}

void PrimarySkillCaster::ReducePrimarySkillCooldownRemaining(CharacterBase& unit,
                                                             float reductionPercent) {
  // Written as a negation so that NaN is rejected along with zero and negative values.
  if (!(reductionPercent > 0.0f)) return;
  const float percent = std::min(reductionPercent, 1.0f);
  const float now = eng::Time::Now();
  // Only the time still left shrinks: with 6 seconds left and 0.25, the skill is ready in 4.5. A
  // ready time in the past counts as nothing left.
  unit.primarySkillNextReadyTime =
      now + (1.0f - percent) * std::max(unit.primarySkillNextReadyTime - now, 0.0f);
  if (const auto record = unit.ActiveBattleRuntime())
    record->ReducePrimarySkillCooldownRemaining(percent, now);
}

}  // namespace game
