/*
 * Carries out a skill that heals a badly hurt ally or, when there is none, strikes an enemy; a
 * dual cast does both at reduced strength. ExecuteImpact picks the targets, rolls for the dual
 * cast and sends a projectile for each effect, or applies the effect at once when no projectile
 * launches. A MedicState shared with the landing callbacks holds the strike's result and the
 * number of projectiles in flight. The last landing writes the outcome to the context and
 * completes the deferred impact.
 */
#include "game/Skills/ConditionalMedicSkillModuleSO.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "game/Battle/BattleGrid.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/SkillBattleService.h"
#include "game/Skills/SkillModuleTargeting.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/Skills/SkillRuntimeKeys.h"

namespace game {

namespace {

// Shared by the impact and its landings.
struct MedicState {
  std::shared_ptr<SkillContext> context;
  // Set by a strike only; a heal produces no damage result.
  bool hasResolvedDamageResult = false;
  DamageResult resolvedDamageResult;
  int32_t pendingImpactCount = 0;
  // Factor on both heal and damage; it leaves 1 only for a dual cast.
  float effectScale = 1.0f;
};

// Runs once after the launches and again at the last landing, when a strike that was still in
// flight the first time can have its result.
void FinalizeMedic(MedicState& state) {
  SkillContext& context = *state.context;
  context.skipDefaultImpact = true;
  if (state.hasResolvedDamageResult) {
    context.executedDamageResult = state.resolvedDamageResult;
    context.hasExecutedDamageResult = true;
  }
}

void ApplyHeal(MedicState& state, CharacterBase* unit) {
  if (!unit || !unit->Stats()) return;
  // A unit that died meanwhile takes no heal, so it must not count as healed either.
  if (!SkillModuleTargeting::IsAliveCharacter(unit)) return;
  SkillContext& context = *state.context;
  const CharacterStats* stats = unit->Stats();
  const float maximum = std::max(0.0f, stats->MaxHealth.GetValue());
  // Measured before the heal, which would otherwise lift the unit out of the critical range. Below
  // 10 percent counts: 15 of 200 health is 0.075 and critical, 30 of 200 is not. A maximum of 0 is
  // never critical and is not divided by.
  const bool critical = maximum > 0.0f && std::max(0.0f, stats->CurrentHealth) / maximum < 0.1f;
  unit->Heal(context.ComputeFinalHeal() * state.effectScale);
  context.healedPrimaryTarget = true;
  context.healedCriticalTarget = critical;
  context.healedTarget = unit;
  context.SetRuntime<eng::Ref<CharacterBase>>(SkillRuntimeKeys::MedicHealTarget,
                                              eng::Ref<CharacterBase>(unit));
}

void ApplyStrike(MedicState& state, CharacterBase* unit) {
  if (!SkillModuleTargeting::IsAliveCharacter(unit)) return;
  SkillContext& context = *state.context;
  // Set before the damage is built, so that anything reading the context's target there sees the
  // unit being struck.
  context.target = unit;
  const DamageInfo info =
      context.BuildSkillDamageInfo(context.ComputeFinalDamage() * state.effectScale,
                                   DamageType::Magical, "ConditionalMedicSkill");
  state.resolvedDamageResult = unit->TakeDamage(info);
  state.hasResolvedDamageResult = true;
  context.damageType = DamageType::Magical;
  context.damagedPrimaryTarget = true;
  context.damagedTarget = unit;
  context.SetRuntime<eng::Ref<CharacterBase>>(SkillRuntimeKeys::MedicDamageTarget,
                                              eng::Ref<CharacterBase>(unit));
}

}  // namespace

// An ally counts when it is alive and has a character; the caster itself counts only with
// includeSelf.
bool ConditionalMedicSkillModuleSO::IsValidAllyTarget(
    const std::shared_ptr<BattleUnitRuntime>& caster,
    const std::shared_ptr<BattleUnitRuntime>& candidate, bool includeSelf) {
  if (!caster || !candidate || !candidate->IsAlive() || !candidate->Character()) return false;
  return includeSelf || candidate != caster;
}

// Scans the caster's side for the lowest share of health, not the lowest amount: 50 of 200 (0.25)
// goes before 40 of 100 (0.4). Units without stats or with no positive maximum are passed over.
// Returns null when nobody qualifies.
std::shared_ptr<BattleUnitRuntime> ConditionalMedicSkillModuleSO::FindLowest(
    const std::shared_ptr<BattleUnitRuntime>& caster, float threshold, bool useThreshold,
    bool includeSelf) {
  const auto battle = caster ? caster->SkillBattle() : nullptr;
  if (!caster || !battle) return nullptr;
  const float limit = std::clamp(threshold, 0.0f, 1.0f);
  std::shared_ptr<BattleUnitRuntime> best;
  float bestRatio = 0.0f;
  int32_t bestDistance = 0;
  for (const auto& unit : battle->GetAlliedUnits(caster->Side())) {
    if (!IsValidAllyTarget(caster, unit, includeSelf)) continue;
    const CharacterStats* stats = unit->Character()->Stats();
    if (!stats) continue;
    const float maximum = stats->MaxHealth.GetValue();
    if (!(maximum > 0.0f)) continue;
    const float ratio = std::clamp(stats->CurrentHealth / maximum, 0.0f, 1.0f);
    // The limit itself is excluded: with a threshold of 0.5 a unit at exactly half health is not
    // chosen, and a threshold of 0 selects nobody.
    if (useThreshold && ratio >= limit) continue;
    const int32_t distance = BattleGrid::GetGridDistance(caster.get(), unit.get());
    // Nearly equal shares are settled by grid distance, so of two allies at 0.4 the one 1 cell
    // away beats the one 3 cells away. If the distance is equal too, the earlier unit in the list
    // stays.
    if (!best || ratio < bestRatio ||
        (eng::Mathf::Approximately(ratio, bestRatio) && distance < bestDistance)) {
      best = unit;
      bestRatio = ratio;
      bestDistance = distance;
    }
  }
  return best;
}

std::shared_ptr<BattleUnitRuntime>
ConditionalMedicSkillModuleSO::FindLowestHealthAllyBelowThreshold(
    const std::shared_ptr<BattleUnitRuntime>& caster, float threshold, bool includeSelf) {
  return FindLowest(caster, threshold, true, includeSelf);
}

// The 0 passed as threshold is ignored, so even a unit at full health can be returned.
std::shared_ptr<BattleUnitRuntime> ConditionalMedicSkillModuleSO::FindLowestHealthAlly(
    const std::shared_ptr<BattleUnitRuntime>& caster, bool includeSelf) {
  return FindLowest(caster, 0.0f, false, includeSelf);
}

// Leaves the choice to the caster's own range-based selection, measured in grid distance from the
// caster.
std::shared_ptr<BattleUnitRuntime> ConditionalMedicSkillModuleSO::FindPreferredEnemyTarget(
    const std::shared_ptr<BattleUnitRuntime>& caster) {
  const auto battle = caster ? caster->SkillBattle() : nullptr;
  if (!caster || !battle) return nullptr;
  const BattleUnitRuntime& from = *caster;
  return caster->SelectTargetForRange(
      battle->GetOpposingUnits(caster->Side()),
      [&from](const BattleUnitRuntime& candidate) {
        return BattleGrid::GetGridDistance(&from, &candidate);
      },
      caster->AttackRange());
}

// Looks only for an ally under the heal threshold and returns false when there is none, without
// trying an enemy. requiredRange is set in every case: the caster's attack range, or 1 without a
// caster.
bool ConditionalMedicSkillModuleSO::TryResolveTarget(
    const std::shared_ptr<BattleUnitRuntime>& caster, const SkillResolvedData&,
    std::shared_ptr<BattleUnitRuntime>& target, int32_t& requiredRange) const {
  target = nullptr;
  if (!caster) {
    requiredRange = 1;
    return false;
  }
  requiredRange = caster->AttackRange();
  if (!caster->SkillBattle()) return false;
  target = FindLowestHealthAllyBelowThreshold(caster, healThreshold, includeSelfWhenHealing);
  return target != nullptr;
}

eng::Vector3 ConditionalMedicSkillModuleSO::GetProjectileOrigin(const CharacterBase* caster) const {
  return SkillModuleTargeting::WorldPosition(caster) + projectileOriginOffset;
}

eng::Vector3 ConditionalMedicSkillModuleSO::GetProjectileTargetPosition(
    const CharacterBase* target) const {
  return SkillModuleTargeting::WorldPosition(target) + projectileTargetOffset;
}

bool ConditionalMedicSkillModuleSO::ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                                                  DamageResult& damageResult) const {
  damageResult = DamageResult{};
  if (!context) return false;
  CharacterBase* caster = context->caster.Get();
  if (!caster) return false;
  const std::shared_ptr<BattleUnitRuntime> casterUnit = caster->ActiveBattleRuntime();
  if (!casterUnit || !casterUnit->SkillBattle()) return false;
  // Weak, so a projectile in flight does not keep the battle service alive.
  const std::weak_ptr<SkillBattleService> battle = casterUnit->SkillBattle();

  const auto heal =
      FindLowestHealthAllyBelowThreshold(casterUnit, healThreshold, includeSelfWhenHealing);
  auto enemy = FindPreferredEnemyTarget(casterUnit);
  const float roll = eng::Random::Value();
  // The chance is limited to 0 to 1: with a chance of 0.25 a roll of 0.2 is a dual cast, one of
  // 0.6 is not. The roll is drawn on every impact that gets this far.
  const bool dual = roll <= std::clamp(context->dualCastChance, 0.0f, 1.0f);
  context->dualCastTriggered = dual;

  auto state = std::make_shared<MedicState>();
  state->context = context;
  std::shared_ptr<BattleUnitRuntime> toHeal = heal;
  if (dual) {
    // A dual cast heals even when nobody is under the threshold; it then takes the ally with the
    // lowest share of health.
    if (!toHeal) toHeal = FindLowestHealthAlly(casterUnit, includeSelfWhenHealing);
    if (!enemy) enemy = FindPreferredEnemyTarget(casterUnit);
    // Applies to both halves: a multiplier of 0.6 turns a heal of 50 into 30. Values above 1 are
    // cut to 1, so a dual cast does not strengthen either effect.
    state->effectScale = std::clamp(context->dualCastEffectMultiplier, 0.0f, 1.0f);
  }

  bool owned = false;
  // Sends one effect to one unit. This lambda uses the locals by reference because it runs within
  // the call, while the landing callback inside copies what it needs because it runs later.
  const auto launch = [&](const eng::AssetRef<SkillProjectileStyleSO>& style, CharacterBase* unit,
                          void (*effect)(MedicState&, CharacterBase*)) {
    eng::Ref<CharacterBase> landingTarget(unit);
    const bool launched = SkillProjectileLauncher::Spawn(
        caster->GetScene(), style.get(), GetProjectileOrigin(caster),
        GetProjectileTargetPosition(unit), [state, landingTarget, effect, battle]() {
          CharacterBase* landed = landingTarget.Get();
          if (SkillBattleService::MayLandOn(battle.lock().get(), landed)) effect(*state, landed);
          // Counts down whether or not the effect was applied, so a target lost during the flight
          // does not leave the impact pending.
          state->pendingImpactCount = std::max(0, state->pendingImpactCount - 1);
          if (state->pendingImpactCount > 0) return;
          FinalizeMedic(*state);
          state->context->CompleteDeferredImpact(state->resolvedDamageResult,
                                                 state->hasResolvedDamageResult);
        });
    if (launched) {
      // Two projectiles share one deferral. If the heal flies and the strike is applied at once,
      // the count is 1 and the heal's landing completes the impact with the strike's result.
      if (!context->HasDeferredImpactPending()) context->BeginDeferredImpact();
      state->pendingImpactCount += 1;
    } else {
      effect(*state, unit);
    }
    owned = true;
  };

  // Without a dual cast exactly one branch can run: the heal when an ally is under the threshold,
  // otherwise the strike. With one, both run if both targets exist, the heal first.
  if ((heal || dual) && toHeal && toHeal->Character())
    launch(healProjectileStyle, toHeal->Character(), &ApplyHeal);
  if ((dual || !heal) && enemy && enemy->Character())
    launch(damageProjectileStyle, enemy->Character(), &ApplyStrike);

  FinalizeMedic(*state);
  // Covers a deferral that is already open while both effects were applied at once, as no landing
  // will close it.
  if (context->HasDeferredImpactPending() && state->pendingImpactCount == 0)
    context->CompleteDeferredImpact(state->resolvedDamageResult, state->hasResolvedDamageResult);
  // Stays at the default for a heal alone or for a strike still in flight; the landing then
  // delivers the strike's result through the context.
  if (state->hasResolvedDamageResult) damageResult = state->resolvedDamageResult;
  return owned;
}

void ConditionalMedicSkillModuleSO::Read(const eng::Json&, eng::AssetReader& reader) {
  reader.Read("healThreshold", healThreshold);
  reader.Read("includeSelfWhenHealing", includeSelfWhenHealing);
  reader.Read("healProjectileStyle", healProjectileStyle);
  reader.Read("damageProjectileStyle", damageProjectileStyle);
  reader.Read("projectileOriginOffset", projectileOriginOffset);
  reader.Read("projectileTargetOffset", projectileTargetOffset);
}

// Either style may be empty; the effect using it is then applied without a projectile.
void ConditionalMedicSkillModuleSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(healProjectileStyle, "healProjectileStyle");
  resolver.Resolve(damageProjectileStyle, "damageProjectileStyle");
}

}  // namespace game
