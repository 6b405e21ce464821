/*
 * Runs one battle at a time through two flags, prepared and running. Preparation takes units from
 * object pools, places them on the grid and files them in the side lists; starting hands control
 * to their controllers and to a routine that evaluates the outcome once a frame. A win or loss, an
 * escape and a plain stop each clear the running flag, stop the controllers, give the pooled
 * objects back and reset the escape odds. The side lists themselves stay filled until the next
 * battle is built, so what they say after an end is about the last battle.
 */
#include "game/Battle/BattleManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/Battle/BattleBalance.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Battle/BattleHudBinderBase.h"
#include "game/Battle/BattleShootViewBase.h"
#include "game/Battle/BattleSummonSpawnViewBase.h"
#include "game/Battle/BattleUnitController.h"
#include "game/Battle/BattleUnitMotionBase.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Pools/ObjPools.h"

namespace game {

const char* BattleOutcomeName(BattleOutcome outcome) {
  switch (outcome) {
    case BattleOutcome::None:
      return "None";
    case BattleOutcome::PlayerWin:
      return "PlayerWin";
    case BattleOutcome::EnemyWin:
      return "EnemyWin";
    case BattleOutcome::Draw:
      return "Draw";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "None";
}

// Members are constructed in declaration order, so grid_ has to stay declared after settings and
// allUnits_, which it is given here.
BattleManager::BattleManager() : grid_(settings, allUnits_) {}

BattleManager::~BattleManager() = default;

// Replaces the settings as a whole: values set one by one before this call are lost.
void BattleManager::ApplyConfig(const BattleConfigSO& config) { settings = config.settings; }

void BattleManager::Awake() {
  if (!ClaimOrDestroySelf(false)) return;
}

void BattleManager::OnEnable() {
  if (settings.autoStartOnEnable && PrepareBattle()) StartPreparedBattle();
}

void BattleManager::OnDestroy() { ReleaseIfInstance(); }

// The first of character name, character id and a fixed fallback that is not blank, so logs and
// reward records have something to show even for a null runtime.
std::string BattleManager::DisplayName(const CharacterRuntime* runtime) {
  if (!runtime) return "角色";
  if (!eng::Text::IsBlank(runtime->CharacterName())) return runtime->CharacterName();
  if (!eng::Text::IsBlank(runtime->CharacterId())) return runtime->CharacterId();
  return "角色";
}

// Takes effect when the next battle is built; units already placed are not touched. Nulls are
// dropped here, so BuildSides can use the list's size and indices directly for grid places.
void BattleManager::SetEnemyCharacterList(
    const std::vector<std::shared_ptr<CharacterRuntime>>& enemies) {
  enemyCharacterList_.clear();
  for (const auto& enemy : enemies)
    if (enemy) enemyCharacterList_.push_back(enemy);
}

// ---------------------------------------------------------------- lifecycle

bool BattleManager::PrepareBattle() {
  // A repeated call keeps the units already placed and reports success, so callers may prepare
  // again before starting without checking the state first.
  if (isBattleRunning_ || isBattlePrepared_) return true;
  lastBattleExpRewards_.clear();
  // Bonuses come before BuildSides, which reads each member's stats and health to decide who
  // enters. The escape state comes after it, since its opening modifier is computed from the
  // finished side lists.
  ReapplyCollectionBuffs();
  BuildSides();
  ResetEscapeState();
  if (playerUnits_.empty() || enemyUnits_.empty()) {
    eng::Log::Warning("BattleManager: 无法开战，至少一方队伍为空。");
    // One side may have been placed already, so its units go back to the pool.
    CleanUpSpawnedUnits();
    isBattlePrepared_ = false;
    ResetEscapeState();
    return false;
  }
  isBattlePrepared_ = true;
  if (settings.verboseLog) eng::Log::Info("BattleManager: 双方队伍已就位。");
  return true;
}

// The objects go back first, then the lists that describe them are emptied together. Clearing only
// some of them would leave controllers or unbound marks pointing at units of an earlier battle.
void BattleManager::ClearSides() {
  CleanUpSpawnedUnits();
  playerUnits_.clear();
  enemyUnits_.clear();
  allUnits_.clear();
  unboundUnits_.clear();
  unitControllers_.clear();
}

void BattleManager::BuildSides() {
  ClearSides();

  if (PlayerManager* roster = PlayerManager::Instance()) {
    // Counts the members that pass the check, not their party position, so a skipped one leaves no
    // gap: with the second of three seriously injured, the first gets place 0 and the third gets
    // place 1.
    int32_t entered = 0;
    for (const auto& member : roster->GetActivePartyCharacters(settings.playerTeamSize)) {
      const bool enters = member && member->IsAlive() &&
                          member->RecoveryState() != CharacterRecoveryState::SeriouslyInjured &&
                          member->Stats() && member->Stats()->CurrentHealth > 0.0f;
      if (!enters) {
        if (settings.verboseLog)
          eng::Log::Info("BattleManager: 跳过重伤队友，不生成战斗单位 -> " +
                         DisplayName(member.get()));
        continue;
      }
      RegisterUnit(member, BattleSide::Player,
                   grid_.BuildInitialGridPosition(BattleSide::Player, entered), false, "");
      ++entered;
    }
  }

  // The team size is raised to 0 before the cast, because a negative number would turn into a huge
  // size_t. With a size of 5 and 3 listed enemies n is 3; with a size of -1 it is 0.
  const auto n = std::min<size_t>(static_cast<size_t>(std::max(settings.enemyTeamSize, 0)),
                                  enemyCharacterList_.size());
  for (size_t k = 0; k < n; ++k)
    RegisterUnit(enemyCharacterList_[k], BattleSide::Enemy,
                 grid_.BuildInitialGridPosition(BattleSide::Enemy, static_cast<int32_t>(k)), false,
                 "");

  if (n == 0 && settings.autoGenerateTestEnemiesWhenEmpty) {
    // A count below 1 still gives one enemy; otherwise the team size is the cap. A count of 5 with
    // a team size of 3 gives 3, a count of 0 gives 1.
    const int32_t count = settings.testEnemySpawnCount < 1
                              ? 1
                              : std::min(settings.testEnemySpawnCount, settings.enemyTeamSize);
    // These have no runtime to bind, so the unit keeps whatever its pooled object carries.
    // RegisterUnit marks them as unbound, which keeps them out of the experience reward.
    for (int32_t k = 0; k < count; ++k)
      RegisterUnit(nullptr, BattleSide::Enemy, grid_.BuildInitialGridPosition(BattleSide::Enemy, k),
                   false, "");
    if (settings.verboseLog)
      eng::Log::Info(
          eng::Text::Format("BattleManager: 敌方配置为空，已自动生成 {0} 个测试敌人。", count));
  }
}

// Returns an active unit that is already recorded for clean-up, or null with a warning. Callers
// need not give anything back on failure.
CharacterBase* BattleManager::TakeUnitFromPool(const std::string& tag) {
  ObjPools* pools = ObjPools::Instance();
  if (!pools) {
    eng::Log::Warning("BattleManager: ObjPools.Instance 不存在，无法生成战斗单位。");
    return nullptr;
  }
  eng::GameObject* object = pools->GetPooledObject(tag);
  if (!object) {
    eng::Log::Warning("BattleManager: 对象池中没有可用对象，Tag=" + tag);
    return nullptr;
  }
  object->SetActive(true);
  auto* unit = object->GetComponent<CharacterBase>();
  if (!unit) {
    eng::Log::Warning("BattleManager: 池对象缺少 CharacterBase，Tag=" + tag +
                      ", Name=" + object->Name());
    // Not recorded yet at this point, so it has to be returned here: CleanUpSpawnedUnits would
    // never see it.
    pools->ReturnToPool(tag, object);
    return nullptr;
  }
  // The tag is kept with the object because clean-up needs it to return the object to the same
  // pool.
  spawnedUnits_.push_back(SpawnedUnitRecord{tag, eng::Ref<eng::GameObject>(object)});
  return unit;
}

// Turns a runtime into a placed, controlled battle unit, or returns null when the pool has none to
// give. The unit is only set up here; its controller waits for BeginBattle, which
// StartPreparedBattle or TryAddSummonUnit calls.
std::shared_ptr<BattleUnitRuntime> BattleManager::RegisterUnit(
    const std::shared_ptr<CharacterRuntime>& runtime, BattleSide side, GridCell cell, bool isSummon,
    const std::string& summonOwnerId) {
  const bool player = side == BattleSide::Player;
  // Only enemies may come without a runtime. Refusing before the pool is asked means there is
  // nothing to undo.
  if (player && !runtime) return nullptr;
  CharacterBase* unit = TakeUnitFromPool(player ? settings.playerPoolTag : settings.enemyPoolTag);
  if (!unit) return nullptr;
  // The order matters from here on: the runtime is bound before the bars are initialised for the
  // unit, and the unit is placed before SetUpViews, which takes the motion's origin from the
  // current position.
  if (runtime) unit->BindRuntime(runtime);
  PlaceCharacterAtGrid(*unit, cell);
  SetUpViews(*unit, isSummon);
  unit->Activate();
  // Read back from the unit rather than from the parameter, so a test enemy's own runtime, if it
  // has one, also gets a session. CleanUpSpawnedUnits ends it the same way.
  if (const auto& bound = unit->Runtime()) bound->BeginBattleSession();

  auto battleUnit = BattleUnitRuntime::Create(unit, side, cell, isSummon, summonOwnerId);
  battleUnit->SetSkillCaster(skillCaster);
  battleUnit->SetSkillBattle(skillService);
  battleUnit->SetMotion(unit->GetGameObject().GetComponent<BattleUnitMotionBase>());
  allUnits_.push_back(battleUnit);
  (player ? playerUnits_ : enemyUnits_).push_back(battleUnit);
  // A plain pointer used only for comparing identities in GrantExperience; the side lists keep the
  // unit alive, and ClearSides empties them together with this one.
  if (!runtime) unboundUnits_.push_back(battleUnit.get());

  // A pooled object may still have the controller from an earlier battle, disabled by clean-up, so
  // it is reused, enabled and initialised for the new unit.
  auto& controller = unit->GetGameObject().GetOrAddComponent<BattleUnitController>();
  controller.SetEnabled(true);
  controller.Initialize(this, battleUnit);
  unitControllers_.push_back(eng::Ref<BattleUnitController>(&controller));
  return battleUnit;
}

void BattleManager::SetUpViews(CharacterBase& unit, bool isSummon) {
  eng::GameObject& object = unit.GetGameObject();
  // Runs before the lookups below, so components it adds are set up in the same pass. Each view is
  // optional, and a missing one is skipped.
  if (services.installUnitViews) services.installUnitViews(object, unit);
  if (auto* hud = object.GetComponent<BattleHudBinderBase>()) {
    hud->SetEnabled(true);
    hud->InitializeForUnit(unit, characterHudTemplate, settings.characterHudOffset,
                           eng::Camera::Main());
  }
  // Enabled or not, the motion gets its origin now: clean-up calls SnapToOrigin on it, and an
  // origin left from an earlier battle would be a different place.
  if (auto* motion = object.GetComponent<BattleUnitMotionBase>()) {
    motion->SetEnabled(settings.enableBattleMotion);
    motion->SetOriginFromCurrent();
  }
  if (auto* shot = object.GetComponent<BattleShootViewBase>()) shot->SetEnabled(true);
  // Reset for every unit, since the pooled object may have been a summon last time, but enabled
  // only for a summon. TryAddSummonUnit plays the animation later.
  if (auto* spawn = object.GetComponent<BattleSummonSpawnViewBase>()) {
    spawn->ResetVisual();
    spawn->SetEnabled(isSummon);
  }
}

void BattleManager::PlaceCharacterAtGrid(CharacterBase& unit, GridCell cell) {
  eng::Transform* origin = battleGridOrigin.Get();
  // Without a grid origin the unit stays where the pool left it; its logical cell is still valid
  // for range and movement.
  if (!origin) return;
  unit.GetTransform().SetPosition(grid_.GridToWorld(*origin, cell));
  unit.GetTransform().SetEulerZ(origin->EulerZ());
}

// Prepares first when nobody has, and does nothing while a battle runs.
void BattleManager::StartPreparedBattle() {
  if (isBattleRunning_) return;
  if (!isBattlePrepared_ && !PrepareBattle()) return;
  // The flag and the new serial are set before any controller begins, so a first step that asks
  // for the state or stamps an effect sees this battle. Starting again after battle 4 makes the
  // serial 5, and effects stamped 4 no longer match.
  isBattleRunning_ = true;
  ++battleSerial_;
  // Every controller is stopped before the first one begins, so none carries on with earlier work
  // while the others start.
  for (const auto& controller : unitControllers_)
    if (controller) controller->StopBattle();
  // By index: a controller's first step may add units.
  for (size_t i = 0; i < unitControllers_.size(); ++i)
    if (auto* controller = unitControllers_[i].Get()) controller->BeginBattle();
  resultCheck_ = StartRoutine(ResultCheckRoutine());
  // The running flag is tested as well because a battle that has already ended also leaves no
  // routine running, and that is not a failure.
  if (isBattleRunning_ && !resultCheck_.IsRunning()) {
    // The service's object is inactive: nothing would ever end this battle.
    eng::Log::Error("BattleManager: 结果检查无法启动，战斗已停止。");
    StopBattle();
    return;
  }
  if (settings.verboseLog) eng::Log::Info("BattleManager: 战斗开始。");
}

void BattleManager::StartBattle() {
  if (PrepareBattle()) StartPreparedBattle();
}

// Polls the outcome once a frame until there is one. The serial is taken at the start, so if this
// battle is stopped and another begins, the old routine leaves instead of judging the new battle
// with the old start time.
eng::Routine BattleManager::ResultCheckRoutine() {
  battleStartTime_ = eng::Time::Now();
  const uint64_t serial = battleSerial_;
  while (true) {
    if (!IsBattleRunningWithSerial(serial)) co_return;
    const BattleOutcome outcome = EvaluateOutcome(eng::Time::Now() - battleStartTime_);
    if (outcome != BattleOutcome::None) {
      EndBattle(outcome);
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

// Decides from who is alive and who still plays a death visual. A beaten side delays the result
// until its visuals are over, and the time limit counts only while both sides live. When nobody is
// left the enemy wins, so Draw is not returned from here.
BattleOutcome BattleManager::EvaluateOutcome(float elapsed) const {
  // Asked every frame: a plain loop, which compiles to less here than std::any_of.
  const auto anyAlive = [](const BattleUnitList& units) {
    for (const auto& u : units)
      if (u && u->IsAlive()) return true;
    return false;
  };
  const auto anyDissolving = [](const BattleUnitList& units) {
    return std::any_of(units.begin(), units.end(),
                       [](const auto& u) { return u && u->IsDeathVisualPlaying(); });
  };
  const bool partyAlive = anyAlive(playerUnits_);
  const bool enemiesAlive = anyAlive(enemyUnits_);
  if (!partyAlive && !enemiesAlive)
    return anyDissolving(playerUnits_) || anyDissolving(enemyUnits_) ? BattleOutcome::None
                                                                     : BattleOutcome::EnemyWin;
  // The limit itself counts as reached: with a maximum of 60, both sides alive at 60.0 gives
  // EnemyWin, at 59.9 None.
  if (partyAlive && enemiesAlive)
    return elapsed >= settings.maxBattleDuration ? BattleOutcome::EnemyWin : BattleOutcome::None;
  if (partyAlive)
    return anyDissolving(enemyUnits_) ? BattleOutcome::None : BattleOutcome::PlayerWin;
  return anyDissolving(playerUnits_) ? BattleOutcome::None : BattleOutcome::EnemyWin;
}

void BattleManager::StopUnitsAndResultCheck() {
  if (resultCheck_.IsRunning()) StopRoutine(resultCheck_);
  resultCheck_.Reset();
  for (const auto& controller : unitControllers_)
    if (controller) controller->StopBattle();
}

// Ends a battle that has a result; a second call does nothing, as the running flag is already
// down.
void BattleManager::EndBattle(BattleOutcome outcome) {
  if (!isBattleRunning_) return;
  // Experience comes first, because it reads the characters and runtimes of both sides, and
  // clean-up hands those objects back to the pool.
  if (outcome == BattleOutcome::PlayerWin) GrantExperience();
  isBattleRunning_ = false;
  StopUnitsAndResultCheck();
  if (settings.verboseLog)
    eng::Log::Info(eng::Text::Format("BattleManager: 战斗结束，结果={0}",
                                     std::string(BattleOutcomeName(outcome))));
  CleanUpSpawnedUnits();
  isBattlePrepared_ = false;
  ResetEscapeState();
  // Raised last, with both flags down and the units returned, so a listener may prepare the next
  // battle from inside the event.
  OnBattleEnded.Raise(outcome);
}

// Same steps as EndBattle but without experience, and listeners get OnBattleEscaped instead of an
// outcome.
void BattleManager::FinishByEscape() {
  if (!isBattleRunning_) return;
  isBattleRunning_ = false;
  StopUnitsAndResultCheck();
  if (settings.verboseLog) eng::Log::Info("BattleManager: 战斗结束，结果=Escape");
  CleanUpSpawnedUnits();
  isBattlePrepared_ = false;
  ResetEscapeState();
  OnBattleEscaped.Raise();
}

// Also drops a battle that is prepared but not started. No end event is raised, only the escape
// state change, so whoever calls this must tell others itself.
void BattleManager::StopBattle() {
  if (!isBattleRunning_ && !isBattlePrepared_) return;
  isBattleRunning_ = false;
  StopUnitsAndResultCheck();
  if (settings.verboseLog) eng::Log::Info("BattleManager: 战斗已停止。");
  CleanUpSpawnedUnits();
  isBattlePrepared_ = false;
  ResetEscapeState();
}

void BattleManager::CleanUpSpawnedUnits() {
  ObjPools* pools = ObjPools::Instance();
  // Moved out first: returning a unit may run callbacks that look at the list.
  std::vector<SpawnedUnitRecord> records;
  records.swap(spawnedUnits_);
  for (const auto& record : records) {
    eng::GameObject* object = record.Instance.Get();
    // An object destroyed in the meantime, or about to be, must not get back into the pool, where
    // a later battle would pick it up.
    if (!object || record.Instance.IsMarkedForDestroy()) continue;
    // Views and the controller are switched off before the return, so the object does nothing
    // while pooled; RegisterUnit and SetUpViews switch them on again. The motion snaps to its
    // origin while still enabled.
    if (pools && !record.PoolTag.empty()) {
      if (auto* hud = object->GetComponent<BattleHudBinderBase>()) hud->SetEnabled(false);
      if (auto* motion = object->GetComponent<BattleUnitMotionBase>()) {
        motion->SnapToOrigin();
        motion->SetEnabled(false);
      }
      if (auto* shot = object->GetComponent<BattleShootViewBase>()) shot->SetEnabled(false);
      if (auto* controller = object->GetComponent<BattleUnitController>()) {
        controller->StopBattle();
        controller->SetEnabled(false);
      }
      if (auto* spawn = object->GetComponent<BattleSummonSpawnViewBase>()) {
        spawn->ResetVisual();
        spawn->SetEnabled(false);
      }
      if (auto* unit = object->GetComponent<CharacterBase>())
        if (const auto& runtime = unit->Runtime()) runtime->EndBattleSession();
      pools->ReturnToPool(record.PoolTag, object);
    } else {
      // With no pool to take it back the object would stay in the scene after the battle, so it is
      // destroyed.
      GetScene().Destroy(*object);
    }
  }
}

// ---------------------------------------------------------------- other services

void BattleManager::ReapplyCollectionBuffs() {
  if (services.reapplyCollectionBuffs) services.reapplyCollectionBuffs();
}

bool BattleManager::TryGetBattleExpPercent(float& battleExpPercent) const {
  return services.tryGetBattleExpPercent && services.tryGetBattleExpPercent(battleExpPercent);
}

bool BattleManager::HasAllowedManaConsumableInBag(
    const std::shared_ptr<CharacterRuntime>& runtime) const {
  return services.hasAllowedManaConsumableInBag &&
         services.hasAllowedManaConsumableInBag(settings.allowedManaConsumableItemIds, runtime);
}

bool BattleManager::TryConsumeBestAllowedManaConsumableInBag(
    const std::shared_ptr<CharacterRuntime>& runtime, float& restoredMana,
    std::string& consumedItemId) {
  // Cleared before the hook is asked, so with no hook the caller reads 0 and an empty id rather
  // than values from an earlier call.
  restoredMana = 0.0f;
  consumedItemId.clear();
  return services.tryConsumeBestAllowedManaConsumableInBag &&
         services.tryConsumeBestAllowedManaConsumableInBag(settings.allowedManaConsumableItemIds,
                                                           runtime, restoredMana, consumedItemId);
}

// ---------------------------------------------------------------- units

const BattleUnitList& BattleManager::GetOpposingUnits(BattleSide side) const {
  return side == BattleSide::Player ? enemyUnits_ : playerUnits_;
}

const BattleUnitList& BattleManager::GetAlliedUnits(BattleSide side) const {
  return side == BattleSide::Player ? playerUnits_ : enemyUnits_;
}

// Adds a unit to a battle that is prepared or running, and needs a runtime for either side. The
// new cell is chosen from the units the side already has.
bool BattleManager::TryAddSummonUnit(const std::shared_ptr<CharacterRuntime>& runtime,
                                     BattleSide side, const std::string& summonOwnerId,
                                     std::shared_ptr<BattleUnitRuntime>& added) {
  added.reset();
  if (!runtime || (!isBattlePrepared_ && !isBattleRunning_)) return false;
  const GridCell cell = grid_.GetNextSummonGridPosition(side, GetAlliedUnits(side));
  added = RegisterUnit(runtime, side, cell, true, summonOwnerId);
  if (!added || !added->Character()) return false;
  eng::GameObject& object = added->Character()->GetGameObject();
  // In a battle that is only prepared the controller must wait: StartPreparedBattle begins all of
  // them together.
  if (isBattleRunning_)
    if (auto* controller = object.GetComponent<BattleUnitController>()) controller->BeginBattle();
  if (auto* spawn = object.GetComponent<BattleSummonSpawnViewBase>()) spawn->PlaySpawnAnimation();
  return true;
}

int32_t BattleManager::CountLivingSummons(BattleSide side, std::string_view summonOwnerId) const {
  // Ordinary units are registered with an empty owner id, so a blank id names no summoner and
  // counts as 0.
  if (eng::Text::IsBlank(summonOwnerId)) return 0;
  int32_t count = 0;
  for (const auto& unit : GetAlliedUnits(side))
    if (unit && unit->IsAlive() && unit->IsSummon() && unit->SummonOwnerId() == summonOwnerId)
      ++count;
  return count;
}

// ---------------------------------------------------------------- developer tools

bool BattleManager::StartDebugBattle(
    const std::vector<std::shared_ptr<CharacterRuntime>>& players,
    const std::vector<std::shared_ptr<CharacterRuntime>>& enemies) {
  // The given lists are ignored in this case: true means that some battle is running, not that
  // these units are in it.
  if (isBattleRunning_) return true;
  ClearSides();
  lastBattleExpRewards_.clear();
  ResetEscapeState();
  // Rows follow the units actually placed, so a unit the pool could not give leaves no gap.
  const auto registerAll = [this](const std::vector<std::shared_ptr<CharacterRuntime>>& runtimes,
                                  BattleSide side) {
    for (const auto& runtime : runtimes) {
      if (!runtime) continue;
      const auto placed = static_cast<int32_t>(GetAlliedUnits(side).size());
      RegisterUnit(runtime, side, grid_.BuildInitialGridPosition(side, placed), false, "");
    }
  };
  registerAll(players, BattleSide::Player);
  registerAll(enemies, BattleSide::Enemy);
  if (!playerUnits_.empty() && !enemyUnits_.empty()) {
    // Must be set before the start. Otherwise StartPreparedBattle would prepare by itself, and
    // BuildSides would replace these units with the party and the enemy list.
    isBattlePrepared_ = true;
    ResetEscapeState();
    StartPreparedBattle();
    // Not simply true, because the start stops the battle again when the result check cannot run.
    return isBattleRunning_;
  }
  CleanUpSpawnedUnits();
  // An earlier preparation may have left this true, although ClearSides has already taken its
  // units away.
  isBattlePrepared_ = false;
  ResetEscapeState();
  return false;
}

bool BattleManager::TryAddDebugUnit(const std::shared_ptr<CharacterRuntime>& runtime,
                                    BattleSide side, std::shared_ptr<BattleUnitRuntime>& added) {
  return TryAddSummonUnit(runtime, side, "BattleDebug", added);
}

// ---------------------------------------------------------------- grid

bool BattleManager::IsTargetInAttackRange(const BattleUnitRuntime* actor,
                                          const BattleUnitRuntime* target) const {
  // The actor is checked here because its range is read from it; a null target is passed on to the
  // grid.
  return actor && BattleGrid::IsTargetInRange(actor, target, actor->AttackRange());
}

// Plans the move on the grid, then reports where it leads. The scene object is not moved here: the
// caller gets the path and the destination to show it. The shorter overloads call this one and
// drop the outputs they don't offer.
bool BattleManager::TryMoveUnitTowardsRange(BattleUnitRuntime* mover,
                                            const BattleUnitRuntime* target, int32_t desiredRange,
                                            int32_t& movedSteps,
                                            eng::Vector3& destinationWorldPosition,
                                            std::vector<GridCell>& movementPath) {
  destinationWorldPosition = eng::Vector3{};
  if (!grid_.PlanMoveTowardsRange(mover, target, desiredRange, movedSteps, movementPath))
    return false;
  // Read from the mover after planning, so it is the position of the cell the mover holds by then.
  // Without a grid origin it is the zero vector, though the result is still true.
  destinationWorldPosition = GetWorldPositionForGridPosition(mover->GridPosition());
  return true;
}

bool BattleManager::TryMoveUnitTowardsRange(BattleUnitRuntime* mover,
                                            const BattleUnitRuntime* target, int32_t desiredRange,
                                            int32_t& movedSteps,
                                            eng::Vector3& destinationWorldPosition) {
  std::vector<GridCell> path;
  return TryMoveUnitTowardsRange(mover, target, desiredRange, movedSteps, destinationWorldPosition,
                                 path);
}

bool BattleManager::TryMoveUnitTowardsRange(BattleUnitRuntime* mover,
                                            const BattleUnitRuntime* target, int32_t desiredRange,
                                            int32_t& movedSteps) {
  eng::Vector3 destination;
  return TryMoveUnitTowardsRange(mover, target, desiredRange, movedSteps, destination);
}

bool BattleManager::TryMoveUnitTowardsAttackRange(BattleUnitRuntime* mover,
                                                  const BattleUnitRuntime* target,
                                                  int32_t& movedSteps) {
  // The check only avoids reading a range from null; a null mover still goes to the planner.
  return TryMoveUnitTowardsRange(mover, target, mover ? mover->AttackRange() : 0, movedSteps);
}

eng::Vector3 BattleManager::GetWorldPositionForGridPosition(GridCell cell) const {
  const eng::Transform* origin = battleGridOrigin.Get();
  return origin ? grid_.GridToWorld(*origin, cell) : eng::Vector3{};
}

// The logical cell changes in any case. Without the snap the character stays where it is drawn,
// and the caller is responsible for bringing it there.
void BattleManager::MoveUnitToGridPosition(BattleUnitRuntime& unit, GridCell cell,
                                           bool snapVisualPosition) {
  unit.SetGridPosition(cell);
  CharacterBase* character = unit.Character();
  if (!snapVisualPosition || !character) return;
  PlaceCharacterAtGrid(*character, cell);
  // Follows the placement, so the motion returns to the new cell and not to the one the unit left.
  if (auto* motion = character->GetGameObject().GetComponent<BattleUnitMotionBase>())
    motion->SetOriginFromCurrent();
}

// ---------------------------------------------------------------- escape

float BattleManager::TeamPower(const BattleUnitList& units) const {
  float power = 0.0f;
  for (const auto& unit : units) {
    const CharacterBase* character = unit ? unit->Character() : nullptr;
    if (character) power += BattleBalance::CalculateRuntimeCombatPower(character->Runtime().get());
  }
  return power;
}

// The power comparison is made here once and then kept, so deaths and summons during the battle
// don't shift the odds; only failed attempts do. With a side empty the modifier stays 0. Listeners
// are told in every case.
void BattleManager::ResetEscapeState() {
  openingEscapeChanceModifier_ = 0.0f;
  failedEscapeAttempts_ = 0;
  nextEscapeAllowedTime_ = 0.0f;
  if (!playerUnits_.empty() && !enemyUnits_.empty())
    openingEscapeChanceModifier_ = BattleBalance::OpeningModifier(
        TeamPower(playerUnits_), TeamPower(enemyUnits_), settings.escapePowerModifierLimit);
  OnEscapeStateChanged.Raise();
}

// Base, opening modifier and a bonus per failed attempt are added, then clamped once. With a base
// of 0.4, a modifier of -0.1 and a bonus of 0.05, two failures give 0.4 before the clamp.
float BattleManager::CurrentEscapeChance() const {
  return BattleBalance::ClampChance(
      settings.baseEscapeChance + openingEscapeChanceModifier_ +
          settings.escapeFailChanceBonus * static_cast<float>(failedEscapeAttempts_),
      settings);
}

float BattleManager::EscapeCooldownRemaining() const {
  if (!isBattleRunning_) return 0.0f;
  // An allowed time of 12 gives 1.5 at time 10.5 and 0 from 12 onwards, never a negative rest.
  return std::max(nextEscapeAllowedTime_ - eng::Time::Now(), 0.0f);
}

bool BattleManager::CanAttemptEscape() const {
  return isBattleRunning_ && EscapeCooldownRemaining() <= 0.0f;
}

BattleEscapeAttemptResult BattleManager::TryEscapeBattle() {
  if (!isBattleRunning_)
    return {BattleEscapeAttemptStatus::BattleNotRunning, CurrentEscapeChance(), 0.0f};
  if (const float cooldown = EscapeCooldownRemaining(); cooldown > 0.0f)
    return {BattleEscapeAttemptStatus::Cooldown, CurrentEscapeChance(), cooldown};
  // Kept in a local because FinishByEscape resets the failure count and the modifier, and the
  // result should report the odds that were rolled against.
  const float chance = CurrentEscapeChance();
  if (eng::Random::Value() <= chance) {
    FinishByEscape();
    return {BattleEscapeAttemptStatus::Success, chance, 0.0f};
  }
  ++failedEscapeAttempts_;
  // A negative setting counts as no cooldown. Both values are stored before the event, so
  // listeners read the new chance and the new wait.
  nextEscapeAllowedTime_ = eng::Time::Now() + std::max(settings.escapeFailCooldownSeconds, 0.0f);
  OnEscapeStateChanged.Raise();
  // The chance is asked again after the failure was counted, so it is that of the next attempt,
  // not of the one just lost.
  return {BattleEscapeAttemptStatus::Failed, CurrentEscapeChance(), EscapeCooldownRemaining()};
}

// The same sum as CurrentEscapeChance, but from runtimes alone, since no units are placed yet. The
// caller supplies the number of failures; a negative one counts as 0.
float BattleManager::GetPreBattleEscapeChance(
    const std::vector<std::shared_ptr<CharacterRuntime>>& players,
    const std::vector<std::shared_ptr<CharacterRuntime>>& enemies, int32_t failedAttempts) const {
  float party = 0.0f;
  for (const auto& p : players) party += BattleBalance::CalculateRuntimeCombatPower(p.get());
  float foes = 0.0f;
  for (const auto& e : enemies) foes += BattleBalance::CalculateRuntimeCombatPower(e.get());
  return BattleBalance::ClampChance(
      settings.baseEscapeChance +
          BattleBalance::OpeningModifier(party, foes, settings.escapePowerModifierLimit) +
          settings.escapeFailChanceBonus * static_cast<float>(std::max(failedAttempts, 0)),
      settings);
}

// Stores nothing: the caller has to count the failures and pass them in next time. The chance
// returned is the one rolled, even on failure, and there is no cooldown.
BattleEscapeAttemptResult BattleManager::TryEscapePreBattle(
    const std::vector<std::shared_ptr<CharacterRuntime>>& players,
    const std::vector<std::shared_ptr<CharacterRuntime>>& enemies, int32_t failedAttempts) const {
  const float chance = GetPreBattleEscapeChance(players, enemies, failedAttempts);
  const bool success = eng::Random::Value() <= chance;
  return {success ? BattleEscapeAttemptStatus::Success : BattleEscapeAttemptStatus::Failed, chance,
          0.0f};
}

// ---------------------------------------------------------------- experience

void BattleManager::GrantExperience() {
  // Emptied before the early returns, so a win that grants nothing shows no rewards from an
  // earlier battle.
  lastBattleExpRewards_.clear();
  if (!settings.grantExpOnPlayerWin) return;
  // Summed in 64 bits, as several large rewards can exceed an int32_t: two of 2000000000 make
  // 4000000000, which is then cut to 2147483647. A negative reward counts as 0 and can't reduce
  // the others.
  int64_t base = 0;
  for (const auto& unit : enemyUnits_) {
    if (!unit || unit->IsSummon()) continue;
    if (std::find(unboundUnits_.begin(), unboundUnits_.end(), unit.get()) != unboundUnits_.end())
      continue;
    const CharacterBase* character = unit->Character();
    if (!character || !character->Runtime() || !character->Runtime()->Template()) continue;
    base += std::max(character->Runtime()->Template()->EnemyRewardExp, 0);
  }
  if (base <= 0) return;
  const auto clampedBase = static_cast<int32_t>(std::min<int64_t>(base, 2147483647));
  float bonus = 0.0f;
  int32_t total = clampedBase;
  if (TryGetBattleExpPercent(bonus)) total = BattleBalance::ApplyExpBonus(clampedBase, bonus);
  ShareExperience(total);
}

// Splits the total by weight among the party's own members; summons take no share. Both level
// averages are taken before anything is granted, so a level gained by one member doesn't change
// the share of the next.
void BattleManager::ShareExperience(int32_t total) {
  if (total <= 0 || playerUnits_.empty()) return;
  const auto averageLevel = [](const BattleUnitList& units) {
    double sum = 0.0;
    int count = 0;
    for (const auto& unit : units) {
      const CharacterBase* c = unit ? unit->Character() : nullptr;
      if (!unit || unit->IsSummon() || !c || !c->Runtime()) continue;
      // Levels below 1 count as 1: levels 3, 0 and 5 give 9 / 3 = 3. A side with nobody to count
      // averages 1.
      sum += std::max(c->Runtime()->Level(), 1);
      ++count;
    }
    return count == 0 ? 1.0f : static_cast<float>(sum / count);
  };
  const float partyAverage = averageLevel(playerUnits_);
  const float enemyAverage = averageLevel(enemyUnits_);

  std::vector<ExpShareEntry> entries;
  for (const auto& unit : playerUnits_) {
    const CharacterBase* c = unit ? unit->Character() : nullptr;
    if (!unit || unit->IsSummon() || !c || !c->Runtime()) continue;
    const float participation = unit->IsAlive() ? 1.0f : settings.deadMemberExpWeight;
    const float weight = BattleBalance::MemberWeight(c->Runtime()->Level(), partyAverage,
                                                     enemyAverage, participation, settings);
    if (weight > 0.0f) entries.push_back(ExpShareEntry{c->Runtime(), weight, 0.0f, 0});
  }
  for (const auto& share : BattleBalance::Split(total, std::move(entries))) {
    if (share.granted <= 0) continue;
    const auto& runtime = share.runtime;
    // A fallen member's share stays out of the others' but is not received: the record says
    // only what was actually granted.
    if (!runtime->IsAlive()) continue;
    // The level is read on both sides of AddExperience, so the record can show a level-up, for
    // example from 4 to 5.
    const int32_t before = runtime->Level();
    runtime->AddExperience(share.granted);
    lastBattleExpRewards_.push_back(
        BattleExpRewardInfo{DisplayName(runtime.get()), share.granted, before, runtime->Level()});
  }
}

}  // namespace game
