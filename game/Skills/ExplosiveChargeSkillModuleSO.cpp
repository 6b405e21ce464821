/*
 * Throws a charge at an enemy and damages the opposing units in a cross around that enemy's cell.
 * ExecuteImpact settles the caster and the target, then leaves the explosion to the projectile's
 * landing or, if nothing was launched, sets it off at once. Both routes go through ApplyExplosion,
 * which takes its hits from BuildExplosionHits and records the outcome in the shared SkillContext.
 * Runtime values in that context can lengthen the cross, add the diagonals and raise the damage
 * factors for one cast.
 */
#include "game/Skills/ExplosiveChargeSkillModuleSO.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/SkillBattleService.h"
#include "game/Skills/SkillModuleTargeting.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/Skills/SkillProjectileStyleSO.h"

namespace game {

namespace {

// Shared by the impact and its landing callback.
struct ChargeState {
  // Holds a real outcome only once hasDamageResult is true.
  DamageResult resolvedDamageResult;
  std::shared_ptr<SkillContext> context;
  // Shared ownership keeps the caster's record alive after ExecuteImpact has returned and the
  // charge is still flying.
  std::shared_ptr<BattleUnitRuntime> casterUnit;
  // Asked again through Get() at landing; ApplyExplosion copes with a null answer.
  eng::Ref<CharacterBase> primaryTarget;
  bool hasDamageResult = false;
};

// Compares runtimes by pointer, not by content. The list is dereferenced unchecked, so it must not
// be null.
bool Contains(const SkillHitList& list, const std::shared_ptr<CharacterRuntime>& runtime) {
  return std::find(list->begin(), list->end(), runtime) != list->end();
}

}  // namespace

// Keeps a running best that is replaced only on a strictly negative comparison, so of two equally
// placed units the earlier one in the list wins. Gives null when no living unit with a character
// is found.
std::shared_ptr<BattleUnitRuntime> ExplosiveChargeSkillModuleSO::SelectNearestEnemy(
    const BattleUnitRuntime* caster, const BattleUnitList* enemies) {
  if (!caster || !enemies || !caster->SkillBattle()) return nullptr;
  std::shared_ptr<BattleUnitRuntime> best;
  for (const auto& unit : *enemies) {
    if (!unit || !unit->IsAlive() || !unit->Character()) continue;
    if (!best || SkillModuleTargeting::CompareFrontline(*caster, *unit, *best) < 0) best = unit;
  }
  return best;
}

bool ExplosiveChargeSkillModuleSO::TryResolveTarget(
    const std::shared_ptr<BattleUnitRuntime>& caster, const SkillResolvedData&,
    std::shared_ptr<BattleUnitRuntime>& target, int32_t& requiredRange) const {
  // Set before the checks, so the caller gets a range of at least 1 even when no target is found;
  // a setting of 0 or -3 becomes 1.
  requiredRange = std::max(1, effectiveTargetRange);
  target = nullptr;
  const auto battle = caster ? caster->SkillBattle() : nullptr;
  if (!caster || !battle) return false;
  target = SelectNearestEnemy(caster.get(), &battle->GetOpposingUnits(caster->Side()));
  return target != nullptr;
}

// Keeps the target already in the context while it lives and otherwise picks again, so a target
// that died after being chosen does not waste the charge. The result is a plain pointer that owns
// nothing.
CharacterBase* ExplosiveChargeSkillModuleSO::ResolvePrimaryTarget(
    const SkillContext& context, const BattleUnitRuntime& casterUnit) {
  CharacterBase* target = context.target.Get();
  if (SkillModuleTargeting::IsAliveCharacter(target)) return target;
  const auto battle = casterUnit.SkillBattle();
  if (!battle) return nullptr;
  const auto nearest =
      SelectNearestEnemy(&casterUnit, &battle->GetOpposingUnits(casterUnit.Side()));
  return nearest ? nearest->Character() : nullptr;
}

// A missing bonus counts as 0 and a negative one is cut to 0, so the bonus can lengthen the arms
// but not shorten them.
int32_t ExplosiveChargeSkillModuleSO::GetCrossRangeBonus(const SkillContext& context) {
  return std::max(context.RuntimeValueOr<int32_t>(RuntimeKeyCrossRangeBonus, 0), 0);
}

bool ExplosiveChargeSkillModuleSO::GetIncludeDiagonals(const SkillContext& context) {
  return context.RuntimeValueOr<bool>(RuntimeKeyIncludeDiagonals, false);
}

float ExplosiveChargeSkillModuleSO::GetCenterDamageMultiplierAdd(const SkillContext& context) {
  return std::max(context.RuntimeValueOr<float>(RuntimeKeyCenterDamageMultiplierAdd, 0.0f), 0.0f);
}

float ExplosiveChargeSkillModuleSO::GetSplashDamageMultiplierAdd(const SkillContext& context) {
  return std::max(context.RuntimeValueOr<float>(RuntimeKeySplashDamageMultiplierAdd, 0.0f), 0.0f);
}

// Sorts the living opposing units by their offset from center and deals no damage itself. With
// range 2 and no diagonals, offset (2, 0) is hit, while (2, 1) and (1, 1) are not.
std::vector<ExplosiveChargeSkillModuleSO::UnitHit> ExplosiveChargeSkillModuleSO::BuildExplosionHits(
    const SkillContext& context, const BattleUnitRuntime& casterUnit, GridCell center) const {
  std::vector<UnitHit> hits;
  const auto battle = casterUnit.SkillBattle();
  if (!battle) return hits;
  // The sum is clamped as well, because the setting itself may be negative. At 0 the arms vanish
  // and just the center is left, plus the diagonals if they are on.
  const int32_t range = std::max(0, baseCrossRange + GetCrossRangeBonus(context));
  const bool diagonals = GetIncludeDiagonals(context);
  const float centerFactor =
      std::max(0.0f, centerDamageMultiplier + GetCenterDamageMultiplierAdd(context));
  const float armFactor =
      std::max(0.0f, splashDamageMultiplier + GetSplashDamageMultiplierAdd(context));
  for (const auto& unit : battle->GetOpposingUnits(casterUnit.Side())) {
    if (!unit || !unit->IsAlive() || !unit->Character()) continue;
    const int32_t dx = unit->GridPosition().x - center.x;
    const int32_t dy = unit->GridPosition().y - center.y;
    // Has to come first: offset (0, 0) also satisfies the arm test below and would get the splash
    // factor there.
    if (dx == 0 && dy == 0) {
      hits.emplace_back(unit, centerFactor);
    } else if (diagonals && std::abs(dx) == 1 && std::abs(dy) == 1) {
      // Diagonals stop at the four touching cells however long the arms are.
      hits.emplace_back(unit, armFactor);
    } else if ((dx == 0 && std::abs(dy) <= range) || (dy == 0 && std::abs(dx) <= range)) {
      hits.emplace_back(unit, armFactor);
    }
  }
  return hits;
}

// Damages each hit unit and writes the outcome into the context. hasDamageResult tells the caller
// whether anyone was damaged; the returned value alone can't, since it may be empty or come from
// earlier.
DamageResult ExplosiveChargeSkillModuleSO::ApplyExplosion(SkillContext& context,
                                                          const BattleUnitRuntime& casterUnit,
                                                          CharacterBase* primaryTarget,
                                                          bool& hasDamageResult) const {
  hasDamageResult = false;
  auto hitSet = std::make_shared<std::vector<std::shared_ptr<CharacterRuntime>>>();
  DamageResult primaryResult;
  DamageResult lastResult;
  bool primaryRecorded = false;

  // The cell is read now rather than at the throw, so after a flight the blast is centered where
  // the target stands at landing. Without a target or its battle record, the caster's own cell is
  // used.
  GridCell center = casterUnit.GridPosition();
  if (primaryTarget)
    if (const auto targetUnit = primaryTarget->ActiveBattleRuntime())
      center = targetUnit->GridPosition();

  for (const UnitHit& hit : BuildExplosionHits(context, casterUnit, center)) {
    // Checked again for each hit, because the list was built before any damage was dealt and an
    // earlier hit may have changed a later unit.
    if (!hit.Unit || !hit.Unit->IsAlive()) continue;
    CharacterBase* character = hit.Unit->Character();
    if (!SkillModuleTargeting::IsAliveCharacter(character)) continue;
    // A unit already back in its pool is not part of the fight any more.
    if (!character->GetGameObject().ActiveInHierarchy()) continue;
    // With a final damage of 200 and the default factors, the center takes 200 and an arm cell
    // 140.
    const DamageInfo info = context.BuildSkillDamageInfo(
        std::max(0.0f, hit.DamageMultiplier) * context.ComputeFinalDamage(), damageType,
        "ExplosiveCharge");
    const std::shared_ptr<CharacterRuntime> runtime = character->Runtime();
    const DamageResult outcome = character->TakeDamage(info);
    hasDamageResult = true;
    lastResult = outcome;
    if (!Contains(hitSet, runtime)) hitSet->push_back(runtime);
    // The primary target's own result is kept apart, since hits follow the order of the unit list
    // and it need not come last.
    if (!primaryRecorded && character == primaryTarget) {
      primaryResult = outcome;
      primaryRecorded = true;
    }
  }

  // These fields are written even when nobody was hit, so readers of the context find this
  // explosion's outcome and an empty hit list rather than older values.
  context.damageType = damageType;
  context.target = primaryTarget;
  context.damagedPrimaryTarget = primaryRecorded;
  context.damagedTarget = primaryRecorded ? primaryTarget : nullptr;
  context.skipDefaultImpact = true;
  context.SetRuntime<SkillHitList>(RuntimeKeyHitTargets, hitSet);
  if (hasDamageResult) {
    context.executedDamageResult = primaryRecorded ? primaryResult : lastResult;
    context.hasExecutedDamageResult = true;
    return context.executedDamageResult;
  }
  // With no hit, a result already in the context is passed back unchanged, while hasDamageResult
  // stays false.
  return context.hasExecutedDamageResult ? context.executedDamageResult : DamageResult{};
}

// After a launch this returns true with an empty damageResult, because the damage is not known
// until landing. Without a launch, true means that at least one unit was damaged.
bool ExplosiveChargeSkillModuleSO::ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                                                 DamageResult& damageResult) const {
  damageResult = DamageResult{};
  if (!context) return false;
  CharacterBase* caster = context->caster.Get();
  if (!caster || !caster->Stats()) return false;
  const std::shared_ptr<BattleUnitRuntime> casterUnit = caster->ActiveBattleRuntime();
  if (!casterUnit || !casterUnit->SkillBattle()) return false;
  CharacterBase* primaryTarget = ResolvePrimaryTarget(*context, *casterUnit);
  if (!SkillModuleTargeting::IsAliveCharacter(primaryTarget)) return false;

  auto state = std::make_shared<ChargeState>();
  state->context = context;
  state->casterUnit = casterUnit;
  state->primaryTarget = primaryTarget;

  // The landing owns what it uses: the context, the record and a copy of these settings.
  const auto self = std::make_shared<const ExplosiveChargeSkillModuleSO>(*this);
  const bool launched = SkillProjectileLauncher::Spawn(
      caster->GetScene(), projectileStyle.get(),
      SkillModuleTargeting::WorldPosition(caster) + projectileOriginOffset,
      SkillModuleTargeting::WorldPosition(primaryTarget) + projectileTargetOffset, [self, state]() {
        SkillContext& ctx = *state->context;
        // The battle may have ended during the flight; then no damage is dealt.
        const auto battle = state->casterUnit ? state->casterUnit->SkillBattle() : nullptr;
        if (battle && battle->IsBattleRunning()) {
          state->resolvedDamageResult = self->ApplyExplosion(
              ctx, *state->casterUnit, state->primaryTarget.Get(), state->hasDamageResult);
          if (state->hasDamageResult) {
            ctx.executedDamageResult = state->resolvedDamageResult;
            ctx.hasExecutedDamageResult = true;
          }
        }
        // Stands outside the battle check so that the deferred impact is closed even when the
        // explosion is skipped.
        ctx.CompleteDeferredImpact();
      });
  if (launched) {
    // Begun only after a successful launch, because the landing callback is what completes it; the
    // immediate route below never does.
    context->BeginDeferredImpact();
    context->skipDefaultImpact = true;
    return true;
  }
  state->resolvedDamageResult =
      ApplyExplosion(*context, *casterUnit, primaryTarget, state->hasDamageResult);
  if (!state->hasDamageResult) return false;
  damageResult = state->resolvedDamageResult;
  return true;
}

void ExplosiveChargeSkillModuleSO::Read(const eng::Json&, eng::AssetReader& reader) {
  reader.Read("effectiveTargetRange", effectiveTargetRange);
  reader.Read("baseCrossRange", baseCrossRange);
  reader.Read("centerDamageMultiplier", centerDamageMultiplier);
  reader.Read("splashDamageMultiplier", splashDamageMultiplier);
  reader.Read("damageType", damageType);
  reader.Read("projectileStyle", projectileStyle);
  reader.Read("projectileOriginOffset", projectileOriginOffset);
  reader.Read("projectileTargetOffset", projectileTargetOffset);
}

// The style is the one asset reference among the settings; the others need nothing beyond Read.
void ExplosiveChargeSkillModuleSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(projectileStyle, "projectileStyle");
}

}  // namespace game
