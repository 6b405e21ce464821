/*
 * Builds a character's live stats from its template and runs the rules that change current health
 * and mana. The constructor ties every stat to one shared count of temporary modifiers, which lets
 * the frame update skip ageing when the count is zero. Damage, healing and mana calls read the
 * modified stat values at the moment of the call and write only the two current amounts. GetStat
 * gives other code a stat by its type, so a change made through it shows in the next calculation.
 */
#include "game/Characters/CharacterStats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "game/Characters/CharacterStatTemplateSO.h"

namespace game {

namespace {
constexpr auto kBaseOnly = CharacterStatCalculationMode::PercentOnBaseOnly;
constexpr auto kMultiply = CharacterStatCalculationMode::MultiplyAll;

// A chance of zero (or less) never fires, even when the draw lands exactly on 0; the draw is
// still made so the number of draws per hit stays fixed.
bool Roll(float chance) {
  const float draw = eng::Random::Value();
  return chance > 0.0f && draw <= chance;
}
}  // namespace

CharacterStats::CharacterStats(const CharacterStatTemplateSO& t)
    : MaxHealth(t.BaseMaxHealth, kBaseOnly),
      MaxMana(t.BaseMaxMana, kBaseOnly),
      Attack(t.BaseAttack, kBaseOnly),
      Intelligence(t.BaseIntelligence, kBaseOnly),
      AttackSpeed(t.BaseAttackInterval, kBaseOnly),
      AttackSpeedMultiplier(t.BaseAttackSpeedMultiplier, kMultiply),
      Speed(t.BaseSpeed, kBaseOnly),
      CriticalRate(t.BaseCriticalRate, kMultiply),
      CriticalDamage(t.BaseCriticalDamage, kMultiply),
      LifeSteal(t.BaseLifeSteal, kMultiply),
      MagicResist(t.BaseMagicResist, kBaseOnly),
      PhysicalResist(t.BasePhysicalResist, kBaseOnly),
      DodgeRate(t.BaseDodgeRate, kMultiply),
      AttackRange(static_cast<float>(t.BaseAttackRange), kBaseOnly),
      MoveRange(static_cast<float>(t.BaseMoveRange), kBaseOnly) {
  // Each stat gets the address of this object's counter, so the object must stay where it was
  // built. HasTemporaryModifiers relies on every stat being linked here.
  ForEachStat(
      [this](CharacterStat& stat) { stat.blockTemporaryCount_ = &temporaryModifierCount_; });
  CurrentHealth = MaxHealth.GetValue();
  CurrentMana = MaxMana.GetValue();
}

// The steps run in a fixed order: dodge, critical, resistance, then the floor of 1. A dodge
// returns before the critical draw, so its IncomingDamage is the amount before any critical.
DamageResult CharacterStats::TakeDamage(const DamageInfo& info) {
  DamageResult result;
  result.Type = info.Type;
  result.SourceId = info.SourceId;

  // Written so a NaN amount or multiplier counts as nothing rather than poisoning health.
  float d = info.BaseDamage > 0.0f ? info.BaseDamage : 0.0f;
  const bool isTrue = info.Type == DamageType::True;

  if (d > 0.0f && !isTrue) {
    const float dodgeChance = eng::Mathf::Clamp01(DodgeRate.GetValue());
    if (Roll(dodgeChance)) {
      result.IncomingDamage = d;
      result.IsDodged = true;
      return result;
    }
  }

  // True damage skips dodge and resistance but can still be critical. A multiplier below 1 counts
  // as 1, so a critical never weakens the hit.
  if (info.CanCrit && Roll(eng::Mathf::Clamp01(info.CritChance))) {
    result.IsCritical = true;
    d *= info.CritMultiplier > 1.0f ? info.CritMultiplier : 1.0f;
  }

  float r = 0.0f;
  float ignore = 0.0f;
  if (info.Type == DamageType::Physical) {
    r = PhysicalResist.GetValue();
    ignore = info.IgnorePhysicalResistPercent;
  } else if (info.Type == DamageType::Magical) {
    r = MagicResist.GetValue();
    ignore = info.IgnoreMagicalResistPercent;
  }
  // Only positive resistance is ignored; shrinking a negative one would reduce the extra damage it
  // causes. Resistance 100 with 0.3 ignored leaves 70, and a share above 1 leaves 0.
  if (r > 0.0f && ignore > 0.0f) r = r * (1.0f - std::min(ignore, 1.0f));

  float damaged = d;
  if (d > 0.0f && !isTrue) {
    // Resistance 50 gives 100 / 150, about 0.67 of the damage, while -50 gives 1.5 times. Both
    // branches meet at a factor of 1 when resistance is 0.
    const float factor = r >= 0.0f ? 100.0f / (r + 100.0f) : std::fabs(r) / 100.0f + 1.0f;
    damaged = d * factor;
  }
  // A positive hit takes at least 1 health however high the resistance, true damage included; a
  // hit of 0 takes nothing.
  const float applied = d > 0.0f ? std::max(damaged, 1.0f) : 0.0f;
  CurrentHealth = std::max(CurrentHealth - applied, 0.0f);

  result.IncomingDamage = d;
  // This is the full computed damage, not the health actually lost: 30 damage against 10 health
  // still reports 30.
  result.FinalDamage = applied;
  result.AppliedResistance = r;
  return result;
}

void CharacterStats::Heal(float amount) {
  // The negated comparison also rejects NaN, which a plain amount < 0 test would let through.
  if (!(amount >= 0.0f)) {
    eng::Log::Error("[CharacterStats] Heal ignored: negative amount " + std::to_string(amount));
    return;
  }
  CurrentHealth = std::min(MaxHealth.GetValue(), CurrentHealth + amount);
}

bool CharacterStats::ConsumeMana(float amount) {
  if (!(amount >= 0.0f)) {
    eng::Log::Error("[CharacterStats] ConsumeMana refused: negative amount " +
                    std::to_string(amount));
    return false;
  }
  // A refusal leaves the mana untouched; there is no partial payment.
  if (amount > CurrentMana) return false;
  CurrentMana -= amount;
  return true;
}

void CharacterStats::RestoreMana(float amount) {
  if (!(amount >= 0.0f)) {
    eng::Log::Error("[CharacterStats] RestoreMana ignored: negative amount " +
                    std::to_string(amount));
    return;
  }
  CurrentMana = std::min(MaxMana.GetValue(), CurrentMana + amount);
}

void CharacterStats::UpdateTemporaryModifiers(float deltaTime) {
  // Runs for every unit every frame; most have no temporary modifier at all.
  if (HasTemporaryModifiers())
    ForEachStat([deltaTime](CharacterStat& s) { s.UpdateTemporaryModifiers(deltaTime); });
  // Stays outside the check above so that it also covers a maximum lowered by something other than
  // an expiring temporary modifier.
  ClampToMaxima(MaxHealth.GetValue(), MaxMana.GetValue());
}

CharacterStat* CharacterStats::GetStat(StatType type) {
  switch (type) {
    case StatType::MaxHealth:
      return &MaxHealth;
    case StatType::MaxMana:
      return &MaxMana;
    case StatType::Attack:
      return &Attack;
    // Defense and PhysicalResist name the same stat, so modifiers given under either type land
    // together. Speed has no case here and is reached through its field or ForEachStat.
    case StatType::Defense:
      return &PhysicalResist;
    case StatType::AttackSpeedMultiplier:
      return &AttackSpeedMultiplier;
    case StatType::AttackInterval:
      return &AttackSpeed;
    case StatType::CriticalRate:
      return &CriticalRate;
    case StatType::CriticalDamage:
      return &CriticalDamage;
    case StatType::LifeSteal:
      return &LifeSteal;
    case StatType::MagicResist:
      return &MagicResist;
    case StatType::PhysicalResist:
      return &PhysicalResist;
    case StatType::DodgeRate:
      return &DodgeRate;
    case StatType::Intelligence:
      return &Intelligence;
    case StatType::AttackRange:
      return &AttackRange;
    case StatType::MoveRange:
      return &MoveRange;
  }
  return nullptr;
}

const CharacterStat* CharacterStats::GetStat(StatType type) const {
  // Casting away const is harmless because the other overload only takes addresses and changes
  // nothing.
  return const_cast<CharacterStats*>(this)->GetStat(type);
}

}  // namespace game
