#include "game/Battle/BattleUnitRuntime.h"

#include <algorithm>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleSkillCaster.h"
#include "game/Characters/CharacterBase.h"

namespace game {

namespace {

constexpr int32_t kFarAway = std::numeric_limits<int32_t>::max();

int32_t DistanceOrFar(const BattleDistanceFunction& distance, const BattleUnitRuntime& unit) {
  return distance ? std::max(distance(unit), 0) : kFarAway;
}

bool Alive(const std::shared_ptr<BattleUnitRuntime>& unit) { return unit && unit->IsAlive(); }

}  // namespace

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::Create(CharacterBase* character,
                                                             BattleSide side, GridCell cell,
                                                             bool isSummon,
                                                             std::string summonOwnerId) {
  auto unit = std::make_shared<BattleUnitRuntime>(character, side, cell, isSummon,
                                                  std::move(summonOwnerId));
  if (character) character->SetActiveBattleRuntime(unit);
  return unit;
}

BattleUnitRuntime::BattleUnitRuntime(CharacterBase* character, BattleSide side, GridCell cell,
                                     bool isSummon, std::string summonOwnerId)
    : character_(character),
      side_(side),
      gridPosition_(cell),
      isSummon_(isSummon),
      summonOwnerId_(std::move(summonOwnerId)) {}

int32_t BattleUnitRuntime::AttackRange() const {
  const CharacterBase* unit = Character();
  if (!unit || !unit->Runtime()) return 1;
  return std::max(unit->Runtime()->CurrentAttackRange(), 1);
}

int32_t BattleUnitRuntime::MoveRange() const {
  const CharacterBase* unit = Character();
  if (!unit || !unit->Runtime()) return 1;
  return std::max(unit->Runtime()->CurrentMoveRange(), 0);
}

bool BattleUnitRuntime::IsAlive() const {
  const CharacterBase* unit = Character();
  return unit && unit->Runtime() && unit->Runtime()->IsAlive() && unit->isAlive;
}

bool BattleUnitRuntime::BlocksCell() const {
  const CharacterBase* unit = Character();
  return unit && unit->BlocksBattleCell();
}

bool BattleUnitRuntime::IsDeathVisualPlaying() const {
  const CharacterBase* unit = Character();
  return unit && unit->IsDeathVisualPlaying();
}

bool BattleUnitRuntime::ShouldUsePrimarySkill(float nowTime) const {
  const CharacterBase* unit = Character();
  if (!unit || !skillCaster_ || !skillCaster_->HasPrimarySkill(*unit)) return false;
  if (nowTime < nextSkillReadyTime_) return false;
  CharacterStats* stats = unit->Stats();
  if (!stats) return false;
  const float preview = skillCaster_->GetPrimarySkillManaCostPreview(*unit);
  const float cost =
      preview > 0.0f ? preview : skillCaster_->GetConfiguredPrimarySkillManaCost(*unit);
  if (cost > 0.0f && stats->CurrentMana < cost) return false;
  const auto& runtime = unit->Runtime();
  if (runtime->PrimarySkillLevel() <= 0) return false;
  const float chance = std::clamp(runtime->CurrentSkillCastChance(), 0.0f, 1.0f);
  return eng::Random::Value() <= chance;
}

bool BattleUnitRuntime::TryResolvePrimarySkillTarget(std::shared_ptr<BattleUnitRuntime>& target,
                                                     int32_t& requiredRange) {
  target.reset();
  requiredRange = AttackRange();
  const CharacterBase* unit = Character();
  if (!unit || !skillCaster_ || !skillCaster_->HasPrimarySkill(*unit)) return false;
  std::shared_ptr<BattleUnitRuntime> answer;
  int32_t answerRange = requiredRange;
  if (skillCaster_->AskTargetResolvers(*this, answer, answerRange)) {
    target = std::move(answer);
    requiredRange = std::max(answerRange, 0);
    return static_cast<bool>(target);
  }
  requiredRange = AttackRange();
  return false;
}

std::optional<BattleActionPlan> BattleUnitRuntime::DecideAction(
    const BattleUnitList& enemyCandidates, float nowTime, const BattleDistanceFunction& distance,
    int32_t preferredBasicAttackRange) {
  BattleActionPlan plan;
  plan.UsePrimarySkill = ShouldUsePrimarySkill(nowTime);
  const int32_t range =
      plan.UsePrimarySkill ? AttackRange() : std::max(preferredBasicAttackRange, 0);
  std::optional<BattleTargetPolicy> policyOverride;
  const CharacterBase* unit = Character();
  if (plan.UsePrimarySkill && unit && unit->Runtime())
    policyOverride = unit->Runtime()->GetPrimarySkillTargetPolicy();

  std::shared_ptr<BattleUnitRuntime> resolved;
  int32_t resolvedRange = 0;
  if (plan.UsePrimarySkill && TryResolvePrimarySkillTarget(resolved, resolvedRange)) {
    plan.Target = std::move(resolved);
    plan.UsesCustomSkillTargeting = true;
    plan.RequiredRange = resolvedRange;
  } else {
    plan.Target = SelectTargetForRange(enemyCandidates, distance, range, policyOverride);
  }
  if (!plan.Target) return std::nullopt;
  plan.TargetDistance = distance ? std::max(distance(*plan.Target), 0) : 0;
  return plan;
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectTargetForRange(
    const BattleUnitList& candidates, const BattleDistanceFunction& distance, int32_t range,
    std::optional<BattleTargetPolicy> policyOverride) const {
  BattleUnitList taunting;
  for (const auto& candidate : candidates) {
    if (!Alive(candidate)) continue;
    const auto& runtime = candidate->Character()->Runtime();
    if (runtime && runtime->IsTaunting()) taunting.push_back(candidate);
  }
  const BattleUnitList& pool = taunting.empty() ? candidates : taunting;

  BattleUnitList inRange;
  if (distance) {
    const int32_t limit = std::max(range, 0);
    for (const auto& candidate : pool)
      if (Alive(candidate) && std::max(distance(*candidate), 0) <= limit)
        inRange.push_back(candidate);
  }
  return SelectTarget(inRange.empty() ? pool : inRange, distance, policyOverride);
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectTarget(
    const BattleUnitList& list, const BattleDistanceFunction& distance,
    std::optional<BattleTargetPolicy> policy) const {
  if (list.empty()) return nullptr;
  BattleTargetPolicy chosen = BattleTargetPolicy::FrontlineFirst;
  if (policy) {
    chosen = *policy;
  } else if (const CharacterBase* unit = Character(); unit && unit->Runtime()) {
    chosen = unit->Runtime()->CurrentTargetPolicy();
  }
  switch (chosen) {
    case BattleTargetPolicy::Random:
      return SelectRandom(list);
    case BattleTargetPolicy::LowestHealthPercent:
      return SelectLowestHealthPercent(list, distance);
    default:
      return SelectNearest(list, distance);
  }
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectNearest(
    const BattleUnitList& list, const BattleDistanceFunction& distance) const {
  std::shared_ptr<BattleUnitRuntime> best;
  int32_t bestDistance = 0;
  int64_t bestRowGap = 0;
  int64_t bestColumnKey = 0;
  for (const auto& candidate : list) {
    if (!Alive(candidate)) continue;
    const int32_t d = DistanceOrFar(distance, *candidate);
    const int64_t rowGap = std::abs(static_cast<int64_t>(candidate->GridPosition().y) -
                                    static_cast<int64_t>(gridPosition_.y));
    const int64_t column = candidate->GridPosition().x;
    const int64_t columnKey = side_ == BattleSide::Player ? column : -column;
    const bool better = !best || d < bestDistance || (d == bestDistance && rowGap < bestRowGap) ||
                        (d == bestDistance && rowGap == bestRowGap && columnKey < bestColumnKey);
    if (better) {
      best = candidate;
      bestDistance = d;
      bestRowGap = rowGap;
      bestColumnKey = columnKey;
    }
  }
  return best;
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectLowestHealthPercent(
    const BattleUnitList& list, const BattleDistanceFunction& distance) const {
  std::shared_ptr<BattleUnitRuntime> best;
  float bestFraction = 0.0f;
  int32_t bestDistance = 0;
  for (const auto& candidate : list) {
    if (!Alive(candidate)) continue;
    CharacterStats* stats = candidate->Character()->Stats();
    if (!stats) continue;
    const float maxHealth = stats->MaxHealth.GetValue();
    if (!(maxHealth > 0.0f)) continue;
    const float fraction = stats->CurrentHealth / maxHealth;
    const int32_t d = DistanceOrFar(distance, *candidate);
    const bool better = !best || fraction < bestFraction ||
                        (d < bestDistance && eng::Approximately(fraction, bestFraction));
    if (better) {
      best = candidate;
      bestFraction = fraction;
      bestDistance = d;
    }
  }
  return best;
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectRandom(const BattleUnitList& list) {
  BattleUnitList alive;
  for (const auto& candidate : list)
    if (Alive(candidate)) alive.push_back(candidate);
  if (alive.empty()) return nullptr;
  const int index = eng::Random::Range(0, static_cast<int>(alive.size()));
  return alive[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(alive.size()) - 1))];
}

void BattleUnitRuntime::MarkPrimarySkillUsed(float nowTime, float cooldown) {
  nextSkillReadyTime_ = nowTime + std::max(cooldown, 0.0f);
}

void BattleUnitRuntime::ReducePrimarySkillCooldownRemaining(float fraction) {
  ReducePrimarySkillCooldownRemaining(fraction, eng::Time::Now());
}

void BattleUnitRuntime::ReducePrimarySkillCooldownRemaining(float fraction, float nowTime) {
  if (!(fraction > 0.0f)) return;
  fraction = std::min(fraction, 1.0f);
  nextSkillReadyTime_ = nowTime + (1.0f - fraction) * std::max(nextSkillReadyTime_ - nowTime, 0.0f);
}

void BattleUnitRuntime::TickGauge(float deltaTime, float gaugeMax, float gaugeGainPerSpeed) {
  const CharacterBase* unit = Character();
  const CharacterStats* stats = unit ? unit->Stats() : nullptr;
  if (!IsAlive() || !stats) return;
  const float gained = actionGauge_ + std::max(gaugeGainPerSpeed, 0.01f) *
                                          std::max(stats->Speed.GetValue(), 0.1f) * deltaTime;
  actionGauge_ = eng::Mathf::Clamp(gained, 0.0f, gaugeMax);
}

bool BattleUnitRuntime::IsActionReady(float gaugeThreshold, float nowTime) const {
  return IsAlive() && nowTime >= NextActionReadyTime && actionGauge_ >= gaugeThreshold;
}

void BattleUnitRuntime::ConsumeGauge(float amount) {
  actionGauge_ = std::max(actionGauge_ - amount, 0.0f);
}

}  // namespace game
