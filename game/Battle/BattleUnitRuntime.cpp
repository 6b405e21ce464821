/*
 * Decides whether one unit casts or strikes, whom it picks and when its skill is ready again.
 * DecideAction rolls for the primary skill, lets the skill caster's resolvers name a target, and
 * otherwise picks one from the candidates by policy. It starts no cooldown itself: a cast has to
 * be reported through MarkPrimarySkillUsed, which stores the ready time that the next decision
 * checks. The action gauge is separate state that decisions do not read.
 */
#include "game/Battle/BattleUnitRuntime.h"

#include <algorithm>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/Battle/BattleSkillCaster.h"
#include "game/Battle/BattleUnitMotionBase.h"
#include "game/Characters/CharacterBase.h"

namespace game {

namespace {

constexpr int32_t kFarAway = std::numeric_limits<int32_t>::max();

// A negative answer counts as 0. Without a distance function every candidate gets the same
// kFarAway, so distance drops out and the later tie-breaks decide.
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
  // The link takes a shared_ptr to the new unit, which does not exist yet inside the constructor,
  // so a unit built through the constructor alone is not linked.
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

void BattleUnitRuntime::SetMotion(BattleUnitMotionBase* motion) {
  motion_ = eng::Ref<BattleUnitMotionBase>(motion);
}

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

bool BattleUnitRuntime::IsDeathVisualPlaying() const {
  const CharacterBase* unit = Character();
  return unit && unit->IsDeathVisualPlaying();
}

// The random roll comes last, so it is drawn only when cooldown, mana and skill level all allow
// the cast. Each call rolls afresh and two calls can disagree, so ask once per decision.
bool BattleUnitRuntime::ShouldUsePrimarySkill(float nowTime) const {
  const CharacterBase* unit = Character();
  if (!unit || !skillCaster_ || !skillCaster_->HasPrimarySkill(*unit)) return false;
  if (nowTime < nextSkillReadyTime_) return false;
  CharacterStats* stats = unit->Stats();
  if (!stats) return false;
  const float preview = skillCaster_->GetPrimarySkillManaCostPreview(*unit);
  // A preview of 0 or less gives way to the configured cost; if that is not positive either, mana
  // is not checked.
  const float cost =
      preview > 0.0f ? preview : skillCaster_->GetConfiguredPrimarySkillManaCost(*unit);
  if (cost > 0.0f && stats->CurrentMana < cost) return false;
  const auto& runtime = unit->Runtime();
  if (runtime->PrimarySkillLevel() <= 0) return false;
  const float chance = std::clamp(runtime->CurrentSkillCastChance(), 0.0f, 1.0f);
  // With a chance of 0.3, a roll of 0.25 casts and a roll of 0.4 does not.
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
    // A resolver may claim the choice yet name nobody; that returns false, and DecideAction then
    // falls back to the policy and ignores the range.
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
    // RequiredRange stays 0 on this path; only a resolver's answer fills it.
    plan.Target = SelectTargetForRange(enemyCandidates, distance, range, policyOverride);
  }
  if (!plan.Target) return std::nullopt;
  plan.TargetDistance = distance ? std::max(distance(*plan.Target), 0) : 0;
  return plan;
}

// Range is a preference, not a limit: when nobody is within it the whole pool stays, so the unit
// still gets someone to approach. With distances 4, 2 and 3, a range of 2 leaves only the second,
// a range of 1 all three. Taunting is settled first, so a taunter at distance 5 beats an ordinary
// enemy at distance 1.
std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectTargetForRange(
    const BattleUnitList& candidates, const BattleDistanceFunction& distance, int32_t range,
    std::optional<BattleTargetPolicy> policyOverride) const {
  // Living taunters, when there are any, are the only choice. Every selection below passes over
  // the fallen, so only the living are listed, each with its distance taken once.
  const auto taunting = [](const std::shared_ptr<BattleUnitRuntime>& candidate) {
    // Character() is not checked here because both uses test Alive first, which is false without a
    // scene unit; keep that order.
    const auto& runtime = candidate->Character()->Runtime();
    return runtime && runtime->IsTaunting();
  };
  bool anyTaunting = false;
  for (const auto& candidate : candidates)
    if (Alive(candidate) && taunting(candidate)) {
      anyTaunting = true;
      break;
    }
  // Taken for the call, so a nested selection would find it empty rather than shared.
  std::vector<Candidate> pool = std::move(candidateScratch_);
  // The buffer may still hold the last call's entries, whose pointers lead into that caller's list
  // and may dangle by now; clearing drops them but keeps the capacity.
  pool.clear();
  const int32_t limit = std::max(range, 0);
  size_t inRange = 0;
  for (const auto& candidate : candidates) {
    if (!Alive(candidate) || (anyTaunting && !taunting(candidate))) continue;
    const int32_t d = DistanceOrFar(distance, *candidate);
    pool.push_back({&candidate, d});
    if (distance && d <= limit) ++inRange;
  }
  // Those within range, in their order, when any is.
  if (inRange > 0) std::erase_if(pool, [limit](const Candidate& c) { return c.distance > limit; });
  std::shared_ptr<BattleUnitRuntime> chosen = SelectTarget(pool, policyOverride);
  candidateScratch_ = std::move(pool);
  return chosen;
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectTarget(
    std::span<const Candidate> list, std::optional<BattleTargetPolicy> policy) const {
  if (list.empty()) return nullptr;
  // Used when neither an override nor a character runtime names a policy. FrontlineFirst and any
  // policy without its own case end up in SelectNearest.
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
      return SelectLowestHealthPercent(list);
    default:
      return SelectNearest(list);
  }
}

// Compares distance, then row gap, then column; a full tie keeps the earlier entry. For a Player
// unit in row 2 with enemies at (4, 1) and (3, 3), both at distance 3, the row gaps are both 1, so
// the lower column 3 wins. An Enemy unit there would compare -4 with -3 and take column 4.
std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectNearest(
    std::span<const Candidate> list) const {
  const Candidate* best = nullptr;
  int64_t bestRowGap = 0;
  int64_t bestColumnKey = 0;
  for (const Candidate& c : list) {
    const BattleUnitRuntime& candidate = **c.unit;
    const int64_t rowGap = std::abs(static_cast<int64_t>(candidate.GridPosition().y) -
                                    static_cast<int64_t>(gridPosition_.y));
    const int64_t column = candidate.GridPosition().x;
    const int64_t columnKey = side_ == BattleSide::Player ? column : -column;
    const bool better =
        !best || c.distance < best->distance ||
        (c.distance == best->distance && rowGap < bestRowGap) ||
        (c.distance == best->distance && rowGap == bestRowGap && columnKey < bestColumnKey);
    if (better) {
      best = &c;
      bestRowGap = rowGap;
      bestColumnKey = columnKey;
    }
  }
  return best ? *best->unit : nullptr;
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectLowestHealthPercent(
    std::span<const Candidate> list) {
  const Candidate* best = nullptr;
  float bestFraction = 0.0f;
  for (const Candidate& c : list) {
    CharacterStats* stats = (*c.unit)->Character()->Stats();
    if (!stats) continue;
    const float maxHealth = stats->MaxHealth.GetValue();
    // Written as a negation so that a NaN maximum is passed over too. If every candidate is
    // skipped, the result is null even for a filled list.
    if (!(maxHealth > 0.0f)) continue;
    const float fraction = stats->CurrentHealth / maxHealth;
    // Nearly equal fractions go to the nearer unit: 30 of 100 at distance 4 loses to 60 of 200 at
    // distance 2.
    const bool better = !best || fraction < bestFraction ||
                        (c.distance < best->distance && eng::Approximately(fraction, bestFraction));
    if (better) {
      best = &c;
      bestFraction = fraction;
    }
  }
  return best ? *best->unit : nullptr;
}

std::shared_ptr<BattleUnitRuntime> BattleUnitRuntime::SelectRandom(
    std::span<const Candidate> list) {
  if (list.empty()) return nullptr;
  const int index = eng::Random::Range(0, static_cast<int>(list.size()));
  return *list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))].unit;
}

// Replaces the ready time rather than adding to it; a negative cooldown counts as 0, so the skill
// is ready at once.
void BattleUnitRuntime::MarkPrimarySkillUsed(float nowTime, float cooldown) {
  nextSkillReadyTime_ = nowTime + std::max(cooldown, 0.0f);
}

void BattleUnitRuntime::ReducePrimarySkillCooldownRemaining(float fraction) {
  ReducePrimarySkillCooldownRemaining(fraction, eng::Time::Now());
}

// Shortens only what is left of the cooldown. At time 10 with the skill ready at 18, a fraction of
// 0.25 leaves 0.75 x 8 = 6, so it is ready at 16; 1 or more makes it ready now.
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
  // Gain past the maximum is lost: 95 plus 1 x 50 x 0.2 = 105 is stored as 100 when gaugeMax is
  // 100.
  actionGauge_ = eng::Mathf::Clamp(gained, 0.0f, gaugeMax);
}

bool BattleUnitRuntime::IsActionReady(float gaugeThreshold, float nowTime) const {
  return IsAlive() && nowTime >= NextActionReadyTime && actionGauge_ >= gaugeThreshold;
}

void BattleUnitRuntime::ConsumeGauge(float amount) {
  actionGauge_ = std::max(actionGauge_ - amount, 0.0f);
}

}  // namespace game
