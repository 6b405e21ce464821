/*
 * Carries out a skill impact as a volley of projectiles spread over the living enemies.
 * ExecuteImpact picks a primary target, lines up the other enemies behind it, gives each
 * projectile a target and launches them one after another; a projectile that cannot be launched
 * does its damage at once. The launch loop and the landing callbacks share one VolleyState that
 * gathers the results. While projectiles are in flight the context's impact stays deferred, and
 * the landing that brings the pending count to 0 copies the results into the context and completes
 * it.
 */
#include "game/Skills/AcidBombVolleySkillModuleSO.h"

#include <algorithm>
#include <cmath>

#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "game/Battle/BattleGrid.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/SkillBattleService.h"
#include "game/Skills/SkillModuleTargeting.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/Skills/SkillProjectileStyleSO.h"

namespace game {

namespace {

// Shared by the launch loop and every landing of one volley.
struct VolleyState {
  bool executed = false;
  bool hasPrimaryDamageResult = false;
  // Held as references and not raw pointers, because landings read them later, when the character
  // may no longer exist.
  eng::Ref<CharacterBase> primaryTarget;
  eng::Ref<CharacterBase> lastResolvedTarget;
  std::shared_ptr<SkillContext> context;
  std::shared_ptr<const AcidBombVolleySkillModuleSO> module;
  // Shared list without duplicates: the context receives this same list, so hits that land after
  // Finalize first stored it still show up there.
  SkillHitList hitTargets = std::make_shared<std::vector<std::shared_ptr<CharacterRuntime>>>();
  bool hasAnyDamageResult = false;
  // Result of the first hit on the primary target; later hits on it change lastDamageResult but
  // not this.
  DamageResult primaryDamageResult;
  DamageResult lastDamageResult;
  // Projectiles launched but not yet landed; the impact may complete only once this is back at 0.
  int32_t pendingImpactCount = 0;

  // A hit on the primary outranks later hits on others. Before any hit this is a default result,
  // so callers pair it with hasAnyDamageResult.
  const DamageResult& ChosenResult() const {
    return hasPrimaryDamageResult ? primaryDamageResult : lastDamageResult;
  }
};

}  // namespace

// Adds the bonus stored in the context to the authored count. A negative bonus counts as 0, and
// the sum is made in 64 bits so that two large values cannot overflow before the clamp. A count of
// 3 with a bonus of 2 gives 5; a count of 0 with no bonus still gives 1.
int32_t AcidBombVolleySkillModuleSO::ResolveProjectileCount(const SkillContext& context) const {
  const int32_t extra = context.RuntimeValueOr<int32_t>(RuntimeKeyAdditionalProjectileCount, 0);
  const int64_t total = static_cast<int64_t>(projectileCount) + std::max(extra, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(total, 1, INT32_MAX));
}

// One entry per projectile: the ordered targets first, then the primary for what is left over.
// Five projectiles on A, B, C with primary A give A, B, C, A, A. Entries that are not alive are
// dropped, so the list can be shorter than the projectile count.
std::vector<CharacterBase*> AcidBombVolleySkillModuleSO::BuildProjectileTargets(
    int32_t totalProjectiles, const std::vector<CharacterBase*>& orderedTargets,
    CharacterBase* primaryTarget) {
  std::vector<CharacterBase*> list;
  for (int32_t i = 0; i < totalProjectiles; ++i) {
    CharacterBase* character = static_cast<size_t>(i) < orderedTargets.size()
                                   ? orderedTargets[static_cast<size_t>(i)]
                                   : primaryTarget;
    if (SkillModuleTargeting::IsAliveCharacter(character)) list.push_back(character);
  }
  return list;
}

// Counts the entries for this target ahead of beforeIndex, which gives the projectile's place
// among those sharing the target: in A, B, A the entry at index 2 gets 1. beforeIndex must not
// exceed the list size.
int32_t AcidBombVolleySkillModuleSO::CountPreviousTargetOccurrences(
    const std::vector<CharacterBase*>& targets, const CharacterBase* target, size_t beforeIndex) {
  return static_cast<int32_t>(std::count(
      targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(beforeIndex), target));
}

int32_t AcidBombVolleySkillModuleSO::CountTargetOccurrences(
    const std::vector<CharacterBase*>& targets, const CharacterBase* target) {
  return static_cast<int32_t>(std::count(targets.begin(), targets.end(), target));
}

// Sideways shift that keeps projectiles on the same target apart. Lanes are centred on the
// straight path: three projectiles with a spacing of 0.18 get -0.18, 0 and 0.18, two get -0.09 and
// 0.09. A lone projectile or a spacing that is not positive gets no shift.
eng::Vector3 AcidBombVolleySkillModuleSO::ComputeSameTargetLaneOffset(
    eng::Vector3 start, eng::Vector3 target, int32_t sameTargetIndex,
    int32_t sameTargetTotal) const {
  if (sameTargetTotal < 2 || !(sameTargetLaneSpacing > 0.0f)) return {};
  const eng::Vector3 d{target.x - start.x, target.y - start.y, 0.0f};
  // Perpendicular to the flight path in the XY plane. When start and target are within about 0.01
  // of each other there is no usable direction, so the lanes spread along X.
  eng::Vector3 side = d.x * d.x + d.y * d.y > 0.0001f ? eng::Vector3{-d.y, d.x, 0.0f}
                                                      : eng::Vector3{1.0f, 0.0f, 0.0f};
  const float length = side.Magnitude();
  side = length > 0.00001f ? side * (1.0f / length) : eng::Vector3{};
  const float lane = static_cast<float>(sameTargetIndex) - (sameTargetTotal - 1) * 0.5f;
  return side * (lane * sameTargetLaneSpacing);
}

// The context's target is kept while it is alive. Otherwise the caster's own selection runs over
// the opposing units, using its attack range and, when the character has a runtime, its primary
// skill's target policy. Returns null when there is no battle or nothing is chosen.
CharacterBase* AcidBombVolleySkillModuleSO::ResolvePrimaryTarget(
    const SkillContext& context, const BattleUnitRuntime& casterUnit) {
  CharacterBase* target = context.target.Get();
  if (SkillModuleTargeting::IsAliveCharacter(target)) return target;
  const auto battle = casterUnit.SkillBattle();
  if (!battle) return nullptr;
  std::optional<BattleTargetPolicy> policy;
  if (const CharacterBase* unit = casterUnit.Character())
    if (unit->Runtime()) policy = unit->Runtime()->GetPrimarySkillTargetPolicy();
  const auto chosen = casterUnit.SelectTargetForRange(
      battle->GetOpposingUnits(casterUnit.Side()),
      [&casterUnit](const BattleUnitRuntime& candidate) {
        return BattleGrid::GetGridDistance(&casterUnit, &candidate);
      },
      casterUnit.AttackRange(), policy);
  return chosen ? chosen->Character() : nullptr;
}

// Selection sort in place: each pass moves the best remaining candidate to position p. A negative
// comparison means the first unit goes ahead, and a tie keeps the one found earlier in that pass.
void AcidBombVolleySkillModuleSO::SortCandidatesByPriority(const BattleUnitRuntime& casterUnit,
                                                           BattleUnitList& candidates) {
  if (!casterUnit.SkillBattle() || candidates.size() < 2) return;
  for (size_t p = 0; p + 1 < candidates.size(); ++p) {
    size_t best = p;
    for (size_t i = p + 1; i < candidates.size(); ++i)
      if (SkillModuleTargeting::CompareFrontline(casterUnit, *candidates[i], *candidates[best]) < 0)
        best = i;
    std::swap(candidates[p], candidates[best]);
  }
}

// The primary leads the list when alive, and the other living opponents follow in priority order.
// Without a battle the list holds at most the primary.
std::vector<CharacterBase*> AcidBombVolleySkillModuleSO::BuildOrderedTargets(
    const BattleUnitRuntime& casterUnit, CharacterBase* primaryTarget) const {
  std::vector<CharacterBase*> ordered;
  if (SkillModuleTargeting::IsAliveCharacter(primaryTarget)) ordered.push_back(primaryTarget);
  const auto battle = casterUnit.SkillBattle();
  if (!battle) return ordered;
  // A separate list, so that sorting does not reorder the battle's own unit list.
  BattleUnitList candidates;
  for (const auto& unit : battle->GetOpposingUnits(casterUnit.Side())) {
    if (!unit || !unit->IsAlive() || !unit->Character()) continue;
    // The primary is already at the front; adding it here would give it a second projectile before
    // the others had their first.
    if (unit->Character() == primaryTarget) continue;
    candidates.push_back(unit);
  }
  SortCandidatesByPriority(casterUnit, candidates);
  for (const auto& unit : candidates) ordered.push_back(unit->Character());
  return ordered;
}

// Damage is worked out from the context at the moment of the hit, not at launch, so changes to the
// context during the flight count.
DamageResult AcidBombVolleySkillModuleSO::ApplyProjectileDamage(const SkillContext& context,
                                                                CharacterBase& target) const {
  return target.TakeDamage(
      context.BuildSkillDamageInfo(context.ComputeFinalDamage(), damageType, "AcidBombVolley"));
}

namespace {

// Applies one hit and records it. With primary A and hits of 30 on A, 20 on B and 25 on A, the
// primary result stays 30, the last result is 25 and the hit list holds A and B once each. A
// target that died before the projectile arrived is skipped and leaves no result.
void HitStep(VolleyState& state, CharacterBase* character,
             const std::function<DamageResult(CharacterBase&)>& apply) {
  if (!SkillModuleTargeting::IsAliveCharacter(character)) return;
  // Taken before the damage, so the hit list gets the runtime the character had when it was
  // struck.
  const auto runtime = character->Runtime();
  const DamageResult outcome = apply(*character);
  state.lastDamageResult = outcome;
  state.hasAnyDamageResult = true;
  state.lastResolvedTarget = character;
  if (std::find(state.hitTargets->begin(), state.hitTargets->end(), runtime) ==
      state.hitTargets->end())
    state.hitTargets->push_back(runtime);
  if (!state.hasPrimaryDamageResult && character == state.primaryTarget.Get()) {
    state.primaryDamageResult = outcome;
    state.hasPrimaryDamageResult = true;
  }
}

// Copies the volley's outcome into the context. It runs at the end of ExecuteImpact and again at
// the last landing, so it must stay repeatable: the first run may have no hits to report yet, and
// the later one overwrites it with the full outcome.
void Finalize(VolleyState& state, DamageType damageType) {
  if (!state.executed) return;
  SkillContext& context = *state.context;
  CharacterBase* chosen =
      state.hasPrimaryDamageResult ? state.primaryTarget.Get() : state.lastResolvedTarget.Get();
  context.target = chosen;
  context.damageType = damageType;
  context.damagedTarget = chosen;
  context.damagedPrimaryTarget = state.hasPrimaryDamageResult;
  context.skipDefaultImpact = true;
  context.SetRuntime<SkillHitList>(AcidBombVolleySkillModuleSO::RuntimeKeyHitTargets,
                                   state.hitTargets);
  if (state.hasAnyDamageResult) {
    context.executedDamageResult = state.ChosenResult();
    context.hasExecutedDamageResult = true;
  }
}

}  // namespace

bool AcidBombVolleySkillModuleSO::ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                                                DamageResult& damageResult) const {
  damageResult = DamageResult{};
  if (!context) return false;
  CharacterBase* caster = context->caster.Get();
  if (!caster || !caster->Stats()) return false;
  const std::shared_ptr<BattleUnitRuntime> casterUnit = caster->ActiveBattleRuntime();
  if (!casterUnit || !casterUnit->SkillBattle()) return false;
  // Weak, so that a projectile in flight does not keep the battle service alive; the landing locks
  // it again and passes null if it is gone.
  const std::weak_ptr<SkillBattleService> battle = casterUnit->SkillBattle();

  CharacterBase* primaryTarget = ResolvePrimaryTarget(*context, *casterUnit);
  const std::vector<CharacterBase*> ordered = BuildOrderedTargets(*casterUnit, primaryTarget);
  if (ordered.empty()) return false;
  // No primary was chosen although opponents exist: the first in priority order takes the role, so
  // leftover projectiles have a target.
  if (!primaryTarget) primaryTarget = ordered.front();
  const std::vector<CharacterBase*> targets =
      BuildProjectileTargets(ResolveProjectileCount(*context), ordered, primaryTarget);

  auto state = std::make_shared<VolleyState>();
  state->primaryTarget = primaryTarget;
  state->context = context;
  // A copy of the module goes with the volley, so landings do not depend on this object still
  // existing.
  state->module = std::make_shared<const AcidBombVolleySkillModuleSO>(*this);
  const DamageType type = damageType;
  const auto module = state->module;
  const auto apply = [module, context](CharacterBase& target) {
    return module->ApplyProjectileDamage(*context, target);
  };

  for (size_t i = 0; i < targets.size(); ++i) {
    CharacterBase* character = targets[i];
    // Checked again for each projectile, because an immediate hit earlier in this loop may have
    // killed a target that is listed more than once.
    if (!SkillModuleTargeting::IsAliveCharacter(character)) continue;
    const int32_t sameIndex = CountPreviousTargetOccurrences(targets, character, i);
    const int32_t sameTotal = CountTargetOccurrences(targets, character);
    state->executed = true;

    bool launched = false;
    if (projectileStyle) {
      const eng::Vector3 start =
          SkillModuleTargeting::WorldPosition(caster) + projectileOriginOffset;
      const eng::Vector3 aim =
          SkillModuleTargeting::WorldPosition(character) + projectileTargetOffset;
      // Added to both start and aim below, so projectiles on one target fly in parallel instead of
      // converging.
      const eng::Vector3 lane = ComputeSameTargetLaneOffset(start, aim, sameIndex, sameTotal);
      eng::Ref<CharacterBase> landingTarget(character);
      launched = SkillProjectileLauncher::Spawn(
          caster->GetScene(), projectileStyle.get(), start + lane, aim + lane,
          [state, landingTarget, apply, type, battle]() {
            CharacterBase* landed = landingTarget.Get();
            if (SkillBattleService::MayLandOn(battle.lock().get(), landed))
              HitStep(*state, landed, apply);
            // Counted down even when the landing did no damage; otherwise one lost target would
            // keep the impact pending.
            state->pendingImpactCount = std::max(0, state->pendingImpactCount - 1);
            if (state->pendingImpactCount > 0) return;
            Finalize(*state, type);
            state->context->CompleteDeferredImpact(state->ChosenResult(),
                                                   state->hasAnyDamageResult);
          },
          std::max(0.0f, projectileLaunchDelayStep) * static_cast<float>(i));
    }
    if (launched) {
      // The deferral is opened once per volley. The count rises after Spawn returns, so the
      // landing callback must not run inside Spawn.
      if (!context->HasDeferredImpactPending()) context->BeginDeferredImpact();
      state->pendingImpactCount += 1;
    } else {
      HitStep(*state, character, apply);
    }
  }
  if (!state->executed) return false;
  Finalize(*state, type);
  // A deferral is open but none of this volley's projectiles is in flight, so no landing will come
  // to close it.
  if (context->HasDeferredImpactPending() && state->pendingImpactCount == 0)
    context->CompleteDeferredImpact(state->ChosenResult(), state->hasAnyDamageResult);
  if (context->hasExecutedDamageResult) damageResult = context->executedDamageResult;
  // True means the volley took place, even if its damage is still on the way and damageResult
  // holds nothing from it yet.
  return true;
}

void AcidBombVolleySkillModuleSO::Read(const eng::Json&, eng::AssetReader& reader) {
  reader.Read("projectileCount", projectileCount);
  reader.Read("projectileStyle", projectileStyle);
  reader.Read("projectileOriginOffset", projectileOriginOffset);
  reader.Read("projectileTargetOffset", projectileTargetOffset);
  reader.Read("sameTargetLaneSpacing", sameTargetLaneSpacing);
  reader.Read("projectileLaunchDelayStep", projectileLaunchDelayStep);
  reader.Read("damageType", damageType);
}

// The style may be left empty: ExecuteImpact then skips the projectiles and applies the hits
// directly.
void AcidBombVolleySkillModuleSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(projectileStyle, "projectileStyle");
}

}  // namespace game
