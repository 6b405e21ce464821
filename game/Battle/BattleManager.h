#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Singleton.h"
#include "engine/core/Vector3.h"
#include "game/Battle/BattleEscapeAttemptResult.h"
#include "game/Battle/BattleExpRewardInfo.h"
#include "game/Battle/BattleGrid.h"
#include "game/Battle/BattleHudBinderBase.h"
#include "game/Battle/BattleSettings.h"
#include "game/Battle/BattleUnitRuntime.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

class BattleConfigSO;
class BattleSkillCaster;
class BattleUnitController;
class CharacterBase;
class CharacterRuntime;
class SkillBattleService;
struct SkillProjectileLaunch;

enum class BattleOutcome : int32_t { None = 0, PlayerWin = 1, EnemyWin = 2, Draw = 3 };

const char* BattleOutcomeName(BattleOutcome outcome);

// One scene unit taken from a pool for the current battle.
struct SpawnedUnitRecord {
  std::string PoolTag;
  eng::Ref<eng::GameObject> Instance;
};

// How the battle reaches the services of other areas and its views: handed over when the scene is
// composed (GameRoot hands over the scene's inventory and collection services; the views add
// theirs). An empty hook reads as a missing service: no collection bonus, no bag consumables, no
// views (units without bars or motions, projectiles that land after their flight time unseen).
struct BattleServiceHooks {
  // Re-applies the current collection bonuses to every owned character.
  std::function<void()> reapplyCollectionBuffs;
  // The collection bonus on battle experience as a fraction; false without a snapshot.
  std::function<bool(float& battleExpPercent)> tryGetBattleExpPercent;
  // The bag's battle mana consumables.
  std::function<bool(const std::vector<std::string>& allowedItemIds,
                     const std::shared_ptr<CharacterRuntime>& runtime)>
      hasAllowedManaConsumableInBag;
  std::function<bool(const std::vector<std::string>& allowedItemIds,
                     const std::shared_ptr<CharacterRuntime>& runtime, float& restoredMana,
                     std::string& consumedItemId)>
      tryConsumeBestAllowedManaConsumableInBag;
  // Adds the view components (bars, motion, shot, spawn pop) to a unit object that lacks them.
  std::function<void(eng::GameObject& unitObject, CharacterBase& unit)> installUnitViews;
  // Shows a skill projectile's flight; true when it took the launch (its impact will run).
  std::function<bool(const SkillProjectileLaunch& launch)> launchProjectile;
};

// The scene's battle service: runs at most one automatic grid battle between the active party
// and a list of enemies, from preparation to outcome, escape or stop.
class BattleManager : public eng::Component, public eng::Singleton<BattleManager> {
 public:
  BattleManager();
  ~BattleManager() override;

  // ---- settings and wiring (set before a battle is prepared)
  BattleSettings settings;
  eng::Ref<eng::Transform> battleGridOrigin;
  // Handed to each unit's bar binder; empty: the binder's built-in bars.
  CharacterHudTemplate characterHudTemplate;
  // The skill system's cast pipeline, handed to each unit it places; empty: basic attacks only.
  std::shared_ptr<BattleSkillCaster> skillCaster;
  BattleServiceHooks services;
  // What skills and traits see of this battle, handed to each unit it places; the root hands
  // over the skill system's view of this manager, a test may hand a stand-in.
  std::shared_ptr<SkillBattleService> skillService;

  void ApplyConfig(const BattleConfigSO& config);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // ---- state
  bool IsBattlePrepared() const { return isBattlePrepared_; }
  bool IsBattleRunning() const { return isBattleRunning_; }
  // Counts started battles; a deferred effect stamped with it can tell whether its battle is
  // still the one running.
  uint64_t BattleSerial() const { return battleSerial_; }
  bool IsBattleRunningWithSerial(uint64_t serial) const {
    return isBattleRunning_ && battleSerial_ == serial;
  }
  float MinActionInterval() const { return settings.minActionInterval; }
  bool VerboseLog() const { return settings.verboseLog; }
  bool EnableBattleMotion() const { return settings.enableBattleMotion; }
  float ReloadDuration() const { return settings.reloadDuration; }
  float OutOfManaMeleeDamageMultiplier() const { return settings.outOfManaMeleeDamageMultiplier; }
  const std::vector<std::string>& AllowedManaConsumableItemIds() const {
    return settings.allowedManaConsumableItemIds;
  }
  const std::vector<BattleExpRewardInfo>& LastBattleExpRewards() const {
    return lastBattleExpRewards_;
  }
  const std::vector<std::shared_ptr<CharacterRuntime>>& EnemyCharacterList() const {
    return enemyCharacterList_;
  }
  const BattleUnitList& PlayerUnits() const { return playerUnits_; }
  const BattleUnitList& EnemyUnits() const { return enemyUnits_; }
  const BattleUnitList& AllUnits() const { return allUnits_; }
  const std::vector<SpawnedUnitRecord>& SpawnedUnits() const { return spawnedUnits_; }
  const std::vector<eng::Ref<BattleUnitController>>& UnitControllers() const {
    return unitControllers_;
  }
  const BattleGrid& Grid() const { return grid_; }

  eng::Event<BattleOutcome> OnBattleEnded;
  eng::Event<> OnBattleEscaped;
  eng::Event<> OnEscapeStateChanged;

  // ---- mode controller
  void SetEnemyCharacterList(const std::vector<std::shared_ptr<CharacterRuntime>>& enemies);
  bool PrepareBattle();
  void StartPreparedBattle();
  void StartBattle();
  void StopBattle();

  // ---- escape
  float CurrentEscapeChance() const;
  float EscapeCooldownRemaining() const;
  bool CanAttemptEscape() const;
  BattleEscapeAttemptResult TryEscapeBattle();
  float GetPreBattleEscapeChance(const std::vector<std::shared_ptr<CharacterRuntime>>& players,
                                 const std::vector<std::shared_ptr<CharacterRuntime>>& enemies,
                                 int32_t failedAttempts) const;
  BattleEscapeAttemptResult TryEscapePreBattle(
      const std::vector<std::shared_ptr<CharacterRuntime>>& players,
      const std::vector<std::shared_ptr<CharacterRuntime>>& enemies, int32_t failedAttempts) const;

  // ---- other services (the hooks, else the scene's services; false without either)
  bool HasAllowedManaConsumableInBag(const std::shared_ptr<CharacterRuntime>& runtime) const;
  bool TryConsumeBestAllowedManaConsumableInBag(const std::shared_ptr<CharacterRuntime>& runtime,
                                                float& restoredMana, std::string& consumedItemId);

  // ---- units, for skills, traits and controllers (live lists: filter by IsAlive, don't keep
  // references to elements across a call that may add summons)
  const BattleUnitList& GetOpposingUnits(BattleSide side) const;
  const BattleUnitList& GetAlliedUnits(BattleSide side) const;
  bool TryAddSummonUnit(const std::shared_ptr<CharacterRuntime>& runtime, BattleSide side,
                        const std::string& summonOwnerId,
                        std::shared_ptr<BattleUnitRuntime>& added);
  int32_t CountLivingSummons(BattleSide side, std::string_view summonOwnerId) const;

  // ---- developer tools (nothing in the game calls them)
  // Replaces any prepared battle with the given units, every non-null runtime taking part
  // whatever its health, and starts it. True when it runs (also at once while one already runs).
  bool StartDebugBattle(const std::vector<std::shared_ptr<CharacterRuntime>>& players,
                        const std::vector<std::shared_ptr<CharacterRuntime>>& enemies);
  // A summon owned by "BattleDebug".
  bool TryAddDebugUnit(const std::shared_ptr<CharacterRuntime>& runtime, BattleSide side,
                       std::shared_ptr<BattleUnitRuntime>& added);

  // ---- grid
  int32_t GetGridDistance(const BattleUnitRuntime* source, const BattleUnitRuntime* target) const {
    return BattleGrid::GetGridDistance(source, target);
  }
  bool IsTargetInRange(const BattleUnitRuntime* actor, const BattleUnitRuntime* target,
                       int32_t range) const {
    return BattleGrid::IsTargetInRange(actor, target, range);
  }
  bool IsTargetInAttackRange(const BattleUnitRuntime* actor, const BattleUnitRuntime* target) const;
  bool TryMoveUnitTowardsRange(BattleUnitRuntime* mover, const BattleUnitRuntime* target,
                               int32_t desiredRange, int32_t& movedSteps,
                               eng::Vector3& destinationWorldPosition,
                               std::vector<GridCell>& movementPath);
  // The same move with fewer outputs.
  bool TryMoveUnitTowardsRange(BattleUnitRuntime* mover, const BattleUnitRuntime* target,
                               int32_t desiredRange, int32_t& movedSteps,
                               eng::Vector3& destinationWorldPosition);
  bool TryMoveUnitTowardsRange(BattleUnitRuntime* mover, const BattleUnitRuntime* target,
                               int32_t desiredRange, int32_t& movedSteps);
  bool TryMoveUnitTowardsAttackRange(BattleUnitRuntime* mover, const BattleUnitRuntime* target,
                                     int32_t& movedSteps);
  eng::Vector3 GetWorldPositionForGridPosition(GridCell cell) const;
  void MoveUnitToGridPosition(BattleUnitRuntime& unit, GridCell cell, bool snapVisualPosition);

  // The outcome as the result check sees it after `elapsed` scaled seconds.
  BattleOutcome EvaluateOutcome(float elapsed) const;

  static std::string DisplayName(const CharacterRuntime* runtime);

 private:
  void ClearSides();
  void BuildSides();
  std::shared_ptr<BattleUnitRuntime> RegisterUnit(const std::shared_ptr<CharacterRuntime>& runtime,
                                                  BattleSide side, GridCell cell, bool isSummon,
                                                  const std::string& summonOwnerId);
  CharacterBase* TakeUnitFromPool(const std::string& tag);
  void SetUpViews(CharacterBase& unit, bool isSummon);
  void PlaceCharacterAtGrid(CharacterBase& unit, GridCell cell);
  void CleanUpSpawnedUnits();
  void StopUnitsAndResultCheck();
  void EndBattle(BattleOutcome outcome);
  void FinishByEscape();
  eng::Routine ResultCheckRoutine();

  void ReapplyCollectionBuffs();
  bool TryGetBattleExpPercent(float& battleExpPercent) const;
  void ResetEscapeState();
  float TeamPower(const BattleUnitList& units) const;
  void GrantExperience();
  void ShareExperience(int32_t total);

  std::vector<std::shared_ptr<CharacterRuntime>> enemyCharacterList_;
  BattleUnitList playerUnits_;
  BattleUnitList enemyUnits_;
  BattleUnitList allUnits_;
  std::vector<const BattleUnitRuntime*> unboundUnits_;
  std::vector<SpawnedUnitRecord> spawnedUnits_;
  std::vector<eng::Ref<BattleUnitController>> unitControllers_;
  std::vector<BattleExpRewardInfo> lastBattleExpRewards_;
  eng::RoutineHandle resultCheck_;
  bool isBattlePrepared_ = false;
  bool isBattleRunning_ = false;
  uint64_t battleSerial_ = 0;
  float battleStartTime_ = 0.0f;

  float openingEscapeChanceModifier_ = 0.0f;
  int32_t failedEscapeAttempts_ = 0;
  float nextEscapeAllowedTime_ = 0.0f;

  BattleGrid grid_;
};

}  // namespace game
