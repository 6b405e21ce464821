/*
 * Drives one unit through a battle as a coroutine loop: wait for the ready time, choose a target,
 * step into range, then cast or strike and set the next ready time. Initialize must supply the
 * manager and the runtime before BeginBattle, which otherwise starts nothing. The actions span
 * many frames, so battle state and object references are checked again after waits, because units
 * can die, move or vanish meanwhile. Damage is applied only at the end of a basic attack, while
 * the battle still runs.
 */
#include "game/Battle/BattleUnitController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleShootViewBase.h"
#include "game/Battle/BattleSkillCaster.h"
#include "game/Battle/BattleUnitMotionBase.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"

namespace game {

namespace {

// Upper bound in seconds of the random delay before a unit's first action, which spreads out units
// that start together.
constexpr float kMaxStartDelay = 0.15f;
// A waiting unit sleeps until this long before its ready time and then checks every frame, so it
// acts on the very frame a check every frame would have found; the margin is far above the float
// rounding of the times involved.
constexpr float kWakeBeforeReady = 0.05f;

// A disabled motion counts as none, so callers skip the animation and carry on at once.
BattleUnitMotionBase* ActiveMotion(const BattleUnitRuntime& unit) {
  auto* motion = unit.Motion();
  return motion && motion->Enabled() ? motion : nullptr;
}

// Ready once the unit stands again or its battle is over, asked by the routine step where the
// loop would run: the loop of a fallen unit is not resumed every frame only to wait again.
class AliveOrBattleOver final : public eng::PolledWait {
 public:
  AliveOrBattleOver(const eng::Ref<BattleManager>& manager,
                    const std::shared_ptr<BattleUnitRuntime>& unit)
      : manager_(manager), unit_(unit) {}
  // A manager that is gone counts as a finished battle, and a missing runtime waits until the
  // battle ends.
  bool Ready() override {
    return !(manager_ && manager_->IsBattleRunning()) || (unit_ && unit_->IsAlive());
  }

 private:
  // These refer to the controller's own fields instead of copying them, so the wait sees later
  // changes to either, and it must not outlive the controller.
  const eng::Ref<BattleManager>& manager_;
  const std::shared_ptr<BattleUnitRuntime>& unit_;
};

}  // namespace

void BattleUnitController::Initialize(BattleManager* manager,
                                      std::shared_ptr<BattleUnitRuntime> unitRuntime) {
  battleManager_ = eng::Ref<BattleManager>(manager);
  runtime_ = std::move(unitRuntime);
}

void BattleUnitController::BeginBattle() {
  // Ends any earlier loop first, so a restart never leaves two loops acting for one unit.
  StopBattle();
  if (!battleManager_) return;
  if (!runtime_) return;
  runtime_->NextActionReadyTime = eng::Time::Now() + eng::Random::Range(0.0f, kMaxStartDelay);
  actionRoutine_ = StartRoutine(ActionRoutine());
}

void BattleUnitController::StopBattle() {
  if (actionRoutine_.IsRunning()) StopRoutine(actionRoutine_);
  actionRoutine_.Reset();
}

bool BattleUnitController::BattleGoesOn() const {
  return battleManager_ && battleManager_->IsBattleRunning();
}

float BattleUnitController::ActionInterval(const CharacterStats* stats, float minActionInterval) {
  if (!stats) return minActionInterval;
  const float interval =
      stats->AttackSpeed.GetValue() / std::max(stats->AttackSpeedMultiplier.GetValue(), 0.05f);
  return std::max(minActionInterval, interval);
}

// Takes 35 percent of the interval, at most 0.3 seconds: an interval of 0.8 gives 0.28, while one
// of 2 is capped at 0.3.
float BattleUnitController::WindUpDuration(float actionInterval) {
  return std::min(actionInterval * 0.35f, 0.3f);
}

float BattleUnitController::Interval() const {
  const CharacterBase* unit = runtime_ ? runtime_->Character() : nullptr;
  const float minimum = battleManager_ ? battleManager_->MinActionInterval() : 0.1f;
  return ActionInterval(unit ? unit->Stats() : nullptr, minimum);
}

// The first equipped weapon wins, and the template's default counts only when none is equipped.
// isDefault is always written, since it decides whether the unit may reload.
std::shared_ptr<EquipmentData> BattleUnitController::FindWeapon(const CharacterBase& unit,
                                                                bool& isDefault) {
  isDefault = false;
  for (const auto& item : unit.equipments()) {
    if (!item) continue;
    const auto& data = item->EquipData();
    if (data && data->itemSubType == ItemSubType::Weapon) return data;
  }
  if (unit.characterTemplate) {
    if (auto weapon = unit.characterTemplate->CountingDefaultWeapon()) {
      isDefault = true;
      return weapon;
    }
  }
  return nullptr;
}

// Picks one of four attacks: plain melee without a weapon or with a range below 2, a shot when
// mana covers the cost, a shot after a reload when an equipped weapon has a usable mana item in
// the bag, and otherwise the reduced strike. With a cost of 10 and 4 mana, the bag decides between
// the last two. The required range returned here also decides how far the unit walks.
BasicAttackContext BattleUnitController::BuildBasicAttackContext() const {
  BasicAttackContext context;
  const CharacterBase* unit = runtime_ ? runtime_->Character() : nullptr;
  if (!unit) return context;
  bool isDefault = false;
  const auto weapon = FindWeapon(*unit, isDefault);
  // A negative cost is treated as free, and a free shot passes the mana test even at 0 mana.
  const float cost = weapon && weapon->manaCostPerShot > 0.0f ? weapon->manaCostPerShot : 0.0f;
  context.ManaCostPerShot = cost;
  const int32_t attackRange = runtime_->AttackRange();
  if (!weapon || attackRange < 2) {
    context.RequiredRange = 1;
    return context;
  }
  const CharacterStats* stats = unit->Stats();
  const float mana = stats ? stats->CurrentMana : 0.0f;
  if (mana >= cost) {
    context.UseRangedShot = true;
    context.RequiredRange = attackRange;
    return context;
  }
  // A default weapon never reloads, so keeping shooting distance without the mana for a shot
  // would leave the unit standing idle: it closes in for the reduced strike instead.
  const BattleManager* manager = battleManager_.Get();
  if (!isDefault && manager && manager->HasAllowedManaConsumableInBag(unit->Runtime())) {
    context.UseRangedShot = true;
    context.RequiredRange = attackRange;
    context.TryReloadBeforeShot = true;
    return context;
  }
  context.IsOutOfEnergyMeleeFallback = true;
  context.RequiredRange = 1;
  return context;
}

eng::Routine BattleUnitController::ActionRoutine() {
  while (true) {
    if (!BattleGoesOn()) co_return;
    if (!runtime_ || !runtime_->IsAlive()) {
      co_await AliveOrBattleOver(battleManager_, runtime_);
      continue;
    }
    const float now = eng::Time::Now();
    if (now < runtime_->NextActionReadyTime) {
      // Only this loop moves the ready time and every end of the battle stops the loop, so most
      // of the wait needs no check.
      const float sleep = runtime_->NextActionReadyTime - now - kWakeBeforeReady;
      // With 0.8 seconds left the loop sleeps 0.75 and then checks frame by frame.
      if (sleep > 0.0f)
        co_await eng::WaitForSeconds{sleep};
      else
        co_await eng::NextFrame{};
      continue;
    }
    co_await RunAction();
    // RunAction can finish without waiting, for instance when there is no target. With a minimum
    // interval of 0 the loop would then spin forever inside one frame.
    co_await eng::NextFrame{};
  }
}

// Performs one whole action: decide, move if needed, then attack if the target is in range. The
// ready time is set on each path that got as far as deciding, which paces the loop.
eng::Routine BattleUnitController::RunAction() {
  BattleManager* manager = battleManager_.Get();
  if (!runtime_ || !manager || !runtime_->IsAlive()) co_return;
  const std::shared_ptr<BattleUnitRuntime> self = runtime_;
  const float now = eng::Time::Now();
  const BasicAttackContext context = BuildBasicAttackContext();
  const BattleUnitList& opposing = manager->GetOpposingUnits(self->Side());
  // A plain pointer fits the function's own storage; `self` holds the unit for the whole action.
  const BattleDistanceFunction distance = [mover = self.get()](const BattleUnitRuntime& candidate) {
    return BattleGrid::GetGridDistance(mover, &candidate);
  };

  std::optional<BattleActionPlan> plan =
      self->DecideAction(opposing, now, distance, context.RequiredRange);
  // With nobody to act on, the unit looks again after the minimum interval instead of a full
  // attack interval.
  if (!plan || !plan->Target || !plan->Target->IsAlive()) {
    self->NextActionReadyTime = now + manager->MinActionInterval();
    co_return;
  }
  std::shared_ptr<BattleUnitRuntime> target = plan->Target;
  // A skill that chose its own target brings its own range, any other skill uses the unit's attack
  // range, and a basic attack uses the range of its context, which is 1 for a shooter reduced to
  // striking.
  const int32_t range =
      plan->UsePrimarySkill
          ? (plan->UsesCustomSkillTargeting ? plan->RequiredRange : self->AttackRange())
          : context.RequiredRange;

  if (!BattleGrid::IsTargetInRange(self.get(), target.get(), range)) {
    int32_t steps = 0;
    eng::Vector3 destination{};
    std::vector<GridCell> path;
    if (manager->TryMoveUnitTowardsRange(self.get(), target.get(), range, steps, destination,
                                         path) &&
        steps > 0) {
      if (manager->VerboseLog()) {
        const CharacterBase* me = self->Character();
        const CharacterBase* them = target->Character();
        eng::Log::Info(eng::Text::Format("{0} 向 {1} 移动 {2} 格", me ? me->characterName() : "",
                                         them ? them->characterName() : "", steps));
      }
      co_await PlayMoveMotion(destination, std::move(path), steps);
    }
  }

  // The walk took time, so the manager, the target's life and the range are all checked afresh. A
  // unit still too far away ends its action here and waits out its interval.
  manager = battleManager_.Get();
  if (manager && target->IsAlive() &&
      BattleGrid::IsTargetInRange(self.get(), target.get(), range)) {
    // After the walk another enemy may suit better, so the target is chosen again within range; no
    // answer keeps the planned one. A target picked by the skill's own resolvers is left as it is.
    if (!plan->UsesCustomSkillTargeting) {
      std::optional<BattleTargetPolicy> policyOverride;
      if (plan->UsePrimarySkill && self->Character() && self->Character()->Runtime())
        policyOverride = self->Character()->Runtime()->GetPrimarySkillTargetPolicy();
      if (auto repick = self->SelectTargetForRange(manager->GetOpposingUnits(self->Side()),
                                                   distance, range, policyOverride))
        target = std::move(repick);
    }
    if (plan->UsePrimarySkill) {
      co_await RunPrimarySkill(target);
    } else {
      co_await RunBasicAttack(target, context);
    }
  }
  // The interval counts from the end of the action: one begun at 10.0 that takes 0.5 seconds with
  // an interval of 0.8 makes the unit ready at 11.3.
  runtime_->NextActionReadyTime = eng::Time::Now() + Interval();
}

eng::Routine BattleUnitController::RunPrimarySkill(std::shared_ptr<BattleUnitRuntime> target) {
  BattleManager* manager = battleManager_.Get();
  CharacterBase* unit = runtime_ ? runtime_->Character() : nullptr;
  const auto caster = runtime_ ? runtime_->SkillCaster() : nullptr;
  // The order matters: UsePrimarySkill starts the cast, so it is called only once manager, unit
  // and caster are known to exist. A refused cast becomes a basic attack with a newly built
  // context, as the plan's context is not passed in.
  if (!manager || !unit || !caster || !caster->UsePrimarySkill(*unit, target)) {
    // The fallback strike never lands on the unit's own side, which a skill's own targeting
    // (a heal, for one) may have picked.
    if (target && target->Side() != runtime_->Side())
      co_await RunBasicAttack(target, BuildBasicAttackContext());
    co_return;
  }
  // The ready time is read at the cast, so the decision and the cast agree on the cooldown.
  runtime_->MarkPrimarySkillUsed(eng::Time::Now(), caster->GetPrimarySkillCooldown(*unit));
  const float duration = caster->GetPrimarySkillExecutionDuration(*unit);
  // Copied before the wait, since the unit may be gone by the time the line is logged.
  const std::string casterName = unit->characterName();
  if (duration > 0.0f) co_await eng::WaitForSeconds{duration};
  manager = battleManager_.Get();
  if (manager && manager->VerboseLog()) {
    const CharacterBase* them = target ? target->Character() : nullptr;
    eng::Log::Info(casterName + " 对 " + (them ? them->characterName() : std::string()) +
                   " 释放主技能");
  }
}

// Pays for the shot, winds up, plays the attack and then applies the damage. Mana is spent before
// the wind-up, so a shot broken off later has still been paid for.
eng::Routine BattleUnitController::RunBasicAttack(std::shared_ptr<BattleUnitRuntime> target,
                                                  BasicAttackContext context) {
  if (!runtime_ || !target) co_return;
  // Held as a Ref, because the character can be destroyed during any of the waits below and has to
  // be tested after them.
  eng::Ref<CharacterBase> unit(runtime_->Character());
  if (!unit) co_return;
  bool melee = !context.UseRangedShot;
  bool reduced = context.IsOutOfEnergyMeleeFallback;

  if (!melee && context.ManaCostPerShot > 0.0f) {
    CharacterStats* stats = unit->Stats();
    bool paid = stats && stats->ConsumeMana(context.ManaCostPerShot);
    if (!paid && context.TryReloadBeforeShot) {
      // The item is taken only after the reload time has passed, and payment is then tried once
      // more. If that also fails, the attack turns into the reduced strike.
      const float reload = battleManager_ ? battleManager_->ReloadDuration() : 0.0f;
      if (reload > 0.0f) co_await eng::WaitForSeconds{reload};
      BattleManager* manager = battleManager_.Get();
      float restored = 0.0f;
      std::string itemId;
      if (manager && unit &&
          manager->TryConsumeBestAllowedManaConsumableInBag(unit->Runtime(), restored, itemId)) {
        stats = unit->Stats();
        paid = stats && stats->ConsumeMana(context.ManaCostPerShot);
      }
    }
    if (!paid) {
      melee = true;
      reduced = true;
    }
  }

  const float windUp = WindUpDuration(Interval());
  if (windUp > 0.0f) co_await eng::WaitForSeconds{windUp};

  if (!unit || !runtime_->IsAlive() || !target->IsAlive() || !BattleGoesOn()) co_return;
  eng::Ref<CharacterBase> victim(target->Character());
  if (!victim) co_return;

  if (melee) {
    // A shot that turned into a strike may have started from shooting distance, so the
    // neighbouring range is tested here; out of reach, the action ends without damage.
    if (!BattleGrid::IsTargetInRange(runtime_.get(), target.get(), 1)) co_return;
    co_await PlayAttackMotion(*runtime_, victim->GetTransform().Position());
  } else if (auto* shot = unit->GetGameObject().GetComponent<BattleShootViewBase>();
             shot && shot->Enabled()) {
    co_await shot->PlayShot(victim->GetTransform().Position());
  }
  // The shot or the lunge took time: only a battle still going lands the hit.
  if (!unit || !victim || !BattleGoesOn()) co_return;

  CharacterStats* stats = unit->Stats();
  const auto& attacker = unit->Runtime();
  DamageInfo info;
  // Only the strike forced by lack of mana is scaled: an attack of 50 with a multiplier of 0.6
  // gives a base damage of 30. Without a manager the factor is 1.
  info.BaseDamage =
      (stats ? stats->Attack.GetValue() : 0.0f) *
      (reduced ? (battleManager_ ? battleManager_->OutOfManaMeleeDamageMultiplier() : 1.0f) : 1.0f);
  info.Type = attacker ? attacker->CurrentBasicAttackDamageType() : DamageType::Physical;
  info.CanCrit = true;
  info.CritChance = stats ? stats->CriticalRate.GetValue() : 0.0f;
  info.CritMultiplier = stats ? stats->CriticalDamage.GetValue() : 1.0f;
  info.SourceRuntime = attacker;
  info.SourceId =
      !melee ? "BasicAttack_Ranged" : (reduced ? "BasicAttack_MeleeFallback" : "BasicAttack_Melee");
  const DamageResult result = victim->TakeDamage(info);
  ApplySummonOnHitEffects(*unit, *victim, result);
  // Plays for dodged hits as well, since the result is not consulted here.
  co_await PlayHitMotion(*target, unit->GetTransform().Position());
}

// Applies the extras a summoned attacker carries: a timed dodge change on the target and mana for
// its owner. A dodged hit gives neither, and the two are independent of each other.
void BattleUnitController::ApplySummonOnHitEffects(const CharacterBase& attacker,
                                                   CharacterBase& target,
                                                   const DamageResult& result) {
  const auto& attackerRuntime = attacker.Runtime();
  CharacterStats* targetStats = target.Stats();
  if (!attackerRuntime || !targetStats || result.IsDodged) return;
  if (attackerRuntime->SummonHitDodgeDebuffDuration() > 0.0f &&
      !eng::Approximately(attackerRuntime->SummonHitDodgeDebuffPercent(), 0.0f)) {
    // Frame number and random number together give separate hits different source ids in nearly
    // every case, even within one frame.
    const std::string sourceId = eng::Text::Format(
        "SummonHitDodgeDown|{0}|{1}", eng::Time::FrameCount(), eng::Random::Range(0, 100000));
    targetStats->DodgeRate.AddModifier(std::make_shared<StatModifier>(
        attackerRuntime->SummonHitDodgeDebuffPercent(), StatModType::Percent,
        StatModDuration::Temporary, StatModSourceType::Debuff, sourceId,
        attackerRuntime->SummonHitDodgeDebuffDuration()));
  }
  const auto& owner = attackerRuntime->SummonOwnerRuntime();
  // A fallen owner gets no mana.
  if (owner && owner->IsAlive() && owner->Stats() &&
      attackerRuntime->SummonOwnerManaRestoreOnHit() > 0.0f)
    owner->Stats()->RestoreMana(attackerRuntime->SummonOwnerManaRestoreOnHit());
}

// Walks the unit along the grid path, or places it at the destination directly when motion is
// switched off or unavailable, so the unit ends up in its new place either way.
eng::Routine BattleUnitController::PlayMoveMotion(eng::Vector3 destination,
                                                  std::vector<GridCell> path, int32_t steps) {
  eng::Ref<CharacterBase> unit(runtime_ ? runtime_->Character() : nullptr);
  if (!unit) co_return;
  BattleManager* manager = battleManager_.Get();
  BattleUnitMotionBase* motion = ActiveMotion(*runtime_);
  if (!manager || !manager->EnableBattleMotion() || !motion) {
    unit->GetTransform().SetPosition(destination);
    co_return;
  }
  std::vector<eng::Vector3> points{unit->GetTransform().Position()};
  if (path.size() > 1) {
    // Starts at 1 because the unit's current position already stands in for the first cell: a path
    // of three cells gives three points.
    for (size_t i = 1; i < path.size(); ++i)
      points.push_back(manager->GetWorldPositionForGridPosition(path[i]));
    const eng::Vector3 delta = points.back() - destination;
    // The walk must end exactly at the destination, so a last cell centre that lies 0.00001 units
    // or more away (1e-10 squared) is replaced by it.
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z >= 1e-10f)
      points.back() = destination;
  } else {
    points.push_back(destination);
  }
  if (points.size() > 1) {
    co_await motion->PlayMoveMotion(std::move(points), steps);
  } else {
    unit->GetTransform().SetPosition(destination);
    motion->SetOriginFromCurrent();
  }
}

eng::Routine BattleUnitController::PlayAttackMotion(const BattleUnitRuntime& attacker,
                                                    eng::Vector3 targetPosition) {
  // Returns at once when motion is off, so the strike lands without a lunge and combat results do
  // not depend on the animation being present.
  if (!battleManager_ || !battleManager_->EnableBattleMotion()) co_return;
  if (BattleUnitMotionBase* motion = ActiveMotion(attacker))
    co_await motion->PlayAttackMotion(targetPosition);
}

eng::Routine BattleUnitController::PlayHitMotion(const BattleUnitRuntime& target,
                                                 eng::Vector3 attackerPosition) {
  if (!battleManager_ || !battleManager_->EnableBattleMotion()) co_return;
  if (BattleUnitMotionBase* motion = ActiveMotion(target))
    co_await motion->PlayHitMotion(attackerPosition);
}

}  // namespace game
