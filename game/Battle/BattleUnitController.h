#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/Vector3.h"
#include "game/Common/GridCell.h"

namespace game {

class BattleManager;
class BattleUnitRuntime;
class CharacterBase;
class CharacterStats;
class EquipmentData;
struct DamageResult;

// How the next basic attack is made.
struct BasicAttackContext {
  int32_t RequiredRange = 1;
  bool UseRangedShot = false;
  bool IsOutOfEnergyMeleeFallback = false;
  float ManaCostPerShot = 0.0f;
  bool TryReloadBeforeShot = false;
};

// The action loop of one battle unit: wait for the next action time, decide, approach, cast the
// primary skill or make a basic attack, and pace the next action by the attack interval.
class BattleUnitController : public eng::Component {
 public:
  void Initialize(BattleManager* manager, std::shared_ptr<BattleUnitRuntime> unitRuntime);
  // Restarts the loop after a random delay of up to 0.15 s.
  void BeginBattle();
  void StopBattle();
  bool IsRunning() const { return actionRoutine_.IsRunning(); }

  const std::shared_ptr<BattleUnitRuntime>& UnitRuntime() const { return runtime_; }
  BasicAttackContext BuildBasicAttackContext() const;

  // max(minimum, attack interval / max(multiplier, 0.05)).
  static float ActionInterval(const CharacterStats* stats, float minActionInterval);
  // min(interval * 0.35, 0.3).
  static float WindUpDuration(float actionInterval);
  // The equipped weapon, else the template's default weapon (isDefault tells which).
  static std::shared_ptr<EquipmentData> FindWeapon(const CharacterBase& unit, bool& isDefault);

 private:
  eng::Routine ActionRoutine();
  eng::Routine RunAction();
  eng::Routine RunPrimarySkill(std::shared_ptr<BattleUnitRuntime> target);
  eng::Routine RunBasicAttack(std::shared_ptr<BattleUnitRuntime> target,
                              BasicAttackContext context);
  eng::Routine PlayMoveMotion(eng::Vector3 destination, std::vector<GridCell> path, int32_t steps);
  eng::Routine PlayAttackMotion(const BattleUnitRuntime& attacker, eng::Vector3 targetPosition);
  eng::Routine PlayHitMotion(const BattleUnitRuntime& target, eng::Vector3 attackerPosition);
  void ApplySummonOnHitEffects(const CharacterBase& attacker, CharacterBase& target,
                               const DamageResult& result);
  bool BattleGoesOn() const;
  float Interval() const;

  eng::Ref<BattleManager> battleManager_;
  std::shared_ptr<BattleUnitRuntime> runtime_;
  eng::RoutineHandle actionRoutine_;
};

}  // namespace game
