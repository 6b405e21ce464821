#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Characters/CharacterBase.h"
#include "game/Common/BattleTargetPolicy.h"
#include "game/Common/GridCell.h"

namespace game {

class BattleSkillCaster;
class BattleUnitMotionBase;
class BattleUnitRuntime;
class SkillBattleService;

enum class BattleSide : int32_t { Player = 0, Enemy = 1 };

using BattleUnitList = std::vector<std::shared_ptr<BattleUnitRuntime>>;
// Grid distance from the deciding unit to a candidate.
using BattleDistanceFunction = std::function<int32_t(const BattleUnitRuntime& candidate)>;

// One decision of a unit.
struct BattleActionPlan {
  std::shared_ptr<BattleUnitRuntime> Target;
  bool UsePrimarySkill = false;
  int32_t TargetDistance = 0;
  bool UsesCustomSkillTargeting = false;
  int32_t RequiredRange = 0;
};

// One unit on the battlefield: its scene unit, side, cell, summon ownership and the two times
// that pace it. Owned by the battle's unit lists; the scene unit keeps a weak link to it.
class BattleUnitRuntime : public std::enable_shared_from_this<BattleUnitRuntime> {
 public:
  // Makes itself the unit's active battle runtime when the unit is present.
  static std::shared_ptr<BattleUnitRuntime> Create(CharacterBase* character, BattleSide side,
                                                   GridCell cell, bool isSummon,
                                                   std::string summonOwnerId);

  BattleUnitRuntime(CharacterBase* character, BattleSide side, GridCell cell, bool isSummon,
                    std::string summonOwnerId);

  CharacterBase* Character() const { return character_.Get(); }
  BattleSide Side() const { return side_; }
  GridCell GridPosition() const { return gridPosition_; }
  bool IsSummon() const { return isSummon_; }
  const std::string& SummonOwnerId() const { return summonOwnerId_; }
  float ActionGauge() const { return actionGauge_; }
  float NextActionReadyTime = 0.0f;
  float NextSkillReadyTime() const { return nextSkillReadyTime_; }

  int32_t AttackRange() const;
  int32_t MoveRange() const;
  // Both asked for every unit many times an action: inline.
  bool IsAlive() const {
    const CharacterBase* unit = Character();
    return unit && unit->Runtime() && unit->Runtime()->IsAlive();
  }
  bool BlocksCell() const {
    const CharacterBase* unit = Character();
    return unit && unit->BlocksBattleCell();
  }
  bool IsDeathVisualPlaying() const;

  void SetGridPosition(GridCell cell) { gridPosition_ = cell; }
  // The cast pipeline used to decide on and resolve the primary skill (none: never cast).
  void SetSkillCaster(std::shared_ptr<BattleSkillCaster> caster) {
    skillCaster_ = std::move(caster);
  }
  const std::shared_ptr<BattleSkillCaster>& SkillCaster() const { return skillCaster_; }
  // What skills and traits of this unit see of its battle, handed over by the battle that placed
  // it; null once that battle's service is gone (or never given): they decline.
  void SetSkillBattle(std::weak_ptr<SkillBattleService> battle) {
    skillBattle_ = std::move(battle);
  }
  std::shared_ptr<SkillBattleService> SkillBattle() const { return skillBattle_.lock(); }
  // The motion view the battle found on the unit when it placed it (none: the unit jumps), kept
  // because every lunge, knock-back and walk asks for it.
  void SetMotion(BattleUnitMotionBase* motion);
  BattleUnitMotionBase* Motion() const { return motion_.Get(); }

  std::optional<BattleActionPlan> DecideAction(const BattleUnitList& enemyCandidates, float nowTime,
                                               const BattleDistanceFunction& distance,
                                               int32_t preferredBasicAttackRange);
  std::shared_ptr<BattleUnitRuntime> SelectTargetForRange(
      const BattleUnitList& candidates, const BattleDistanceFunction& distance, int32_t range,
      std::optional<BattleTargetPolicy> policyOverride = std::nullopt) const;
  bool ShouldUsePrimarySkill(float nowTime) const;
  bool TryResolvePrimarySkillTarget(std::shared_ptr<BattleUnitRuntime>& target,
                                    int32_t& requiredRange);

  void MarkPrimarySkillUsed(float nowTime, float cooldown);
  void ResetPrimarySkillCooldown() { nextSkillReadyTime_ = 0.0f; }
  void ReducePrimarySkillCooldownRemaining(float fraction);
  void ReducePrimarySkillCooldownRemaining(float fraction, float nowTime);

  // A speed-driven action gauge, kept beside the time-paced loop (which does not use it).
  // Grows by max(gainPerSpeed, 0.01) x max(Speed, 0.1) x deltaTime, clamped to [0, gaugeMax];
  // nothing for a dead unit or one without stats.
  void TickGauge(float deltaTime, float gaugeMax, float gaugeGainPerSpeed);
  // Alive, nowTime has reached NextActionReadyTime and the gauge holds at least the threshold.
  bool IsActionReady(float gaugeThreshold, float nowTime) const;
  // Lowers the gauge by the amount, not below 0.
  void ConsumeGauge(float amount);

 private:
  // A living candidate and its distance (DistanceOrFar).
  struct Candidate {
    const std::shared_ptr<BattleUnitRuntime>* unit;
    int32_t distance;
  };
  std::shared_ptr<BattleUnitRuntime> SelectTarget(std::span<const Candidate> list,
                                                  std::optional<BattleTargetPolicy> policy) const;
  std::shared_ptr<BattleUnitRuntime> SelectNearest(std::span<const Candidate> list) const;
  static std::shared_ptr<BattleUnitRuntime> SelectLowestHealthPercent(
      std::span<const Candidate> list);
  static std::shared_ptr<BattleUnitRuntime> SelectRandom(std::span<const Candidate> list);

  eng::Ref<CharacterBase> character_;
  BattleSide side_;
  GridCell gridPosition_;
  bool isSummon_;
  std::string summonOwnerId_;
  float actionGauge_ = 0.0f;
  float nextSkillReadyTime_ = 0.0f;
  std::shared_ptr<BattleSkillCaster> skillCaster_;
  // Reused by target selection, which runs for every action.
  mutable std::vector<Candidate> candidateScratch_;
  std::weak_ptr<SkillBattleService> skillBattle_;
  eng::Ref<BattleUnitMotionBase> motion_;
};

}  // namespace game
