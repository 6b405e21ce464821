/*
 * Turns stats and settings into combat power, chances and experience shares, keeping no state
 * between calls. Negative stats and bonuses are floored at zero on the way in, and MemberWeight
 * relies on NormalizeRange for ordered limits to clamp with.
 */
#include "game/Battle/BattleBalance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "game/Characters/CharacterRuntime.h"

namespace game {

float BattleBalance::CalculateRuntimeCombatPower(const CharacterRuntime* runtime) {
  if (!runtime || !runtime->IsAlive() ||
      runtime->RecoveryState() == CharacterRecoveryState::SeriouslyInjured)
    return 0.0f;
  const CharacterStats* stats = runtime->Stats();
  if (!stats || stats->CurrentHealth <= 0.0f) return 0.0f;
  // Health 100, attack 20, resist 10, speed 10 and level 5 give 35 + 20 + 6 + 5 + 10 = 76.
  return 0.35f * std::max(stats->MaxHealth.GetValue(), 0.0f) +
         std::max(stats->Attack.GetValue(), 0.0f) +
         0.6f * std::max(stats->PhysicalResist.GetValue(), 0.0f) +
         0.5f * std::max(stats->Speed.GetValue(), 0.0f) +
         2.0f * static_cast<float>(std::max(runtime->Level(), 1));
}

float BattleBalance::OpeningModifier(float partyPower, float enemyPower, float limit) {
  // The floor of 1 prevents a division by zero when neither side has power. Powers 150 and 100
  // with limit 0.3 give 0.3 * 50 / 150 = 0.1.
  const float scale = std::max({partyPower, enemyPower, 1.0f});
  return limit * std::clamp((partyPower - enemyPower) / scale, -1.0f, 1.0f);
}

float BattleBalance::ClampChance(float chance, const BattleSettings& s) {
  // Unlike std::clamp, this stays defined when the minimum is above the maximum.
  if (chance < s.minEscapeChance) return s.minEscapeChance;
  if (chance > s.maxEscapeChance) return s.maxEscapeChance;
  return chance;
}

int32_t BattleBalance::ApplyExpBonus(int32_t base, float battleExpPercent) {
  if (eng::Approximately(battleExpPercent, 0.0f)) return base;
  // A bonus below -1 gives 0, not a negative amount. Base 10 with 0.25 makes 12.5, which rounds to
  // 12.
  const float product = std::max(1.0f + battleExpPercent, 0.0f) * static_cast<float>(base);
  return std::max(eng::Mathf::RoundHalfEvenToInt(product), 0);
}

void BattleBalance::NormalizeRange(eng::Vector2 range, float& low, float& high) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  // The ends may come in either order: (1.5, 0.5) gives low 0.5 and high 1.5.
  low = std::clamp(std::min(range.x, range.y), 0.0f, kLargest);
  high = std::clamp(std::max(range.x, range.y), 0.0f, kLargest);
  if (high < low) high = low;
}

float BattleBalance::MemberWeight(int32_t level, float partyAverage, float enemyAverage,
                                  float participation, const BattleSettings& s) {
  const float l = static_cast<float>(std::max(level, 1));
  float low = 0.0f;
  float high = 0.0f;
  NormalizeRange(s.expCatchUpMultiplierRange, low, high);
  // Members above the party average fall below 1: average 10, level 12 and bonus 0.05 give 0.9
  // before clamping.
  const float catchUp =
      std::clamp(1.0f + (partyAverage - l) * std::max(s.expCatchUpBonusPerLevel, 0.0f), low, high);
  NormalizeRange(s.expChallengeMultiplierRange, low, high);
  const float challenge = std::clamp(
      1.0f + std::max(enemyAverage - l, 0.0f) * std::max(s.expChallengeBonusPerLevel, 0.0f), low,
      high);
  return std::max(participation, 0.0f) * catchUp * challenge;
}

std::vector<ExpShareEntry> BattleBalance::Split(int32_t total, std::vector<ExpShareEntry> entries) {
  // Written as a negation so that NaN weights are dropped too.
  std::erase_if(entries, [](const ExpShareEntry& e) { return !(e.weight > 0.0f); });
  if (total <= 0 || entries.empty()) return {};
  float sum = 0.0f;
  for (const auto& e : entries) sum += e.weight;
  if (!(sum > 0.0f)) return {};
  int64_t handedOut = 0;
  for (auto& s : entries) {
    // Total 10 over three equal weights gives 3.33 each, floored to 3; the one point left goes to
    // the first entry.
    s.rawShare = s.weight * static_cast<float>(total) / sum;
    s.granted = eng::Mathf::FloorToInt(s.rawShare);
    handedOut += s.granted;
  }
  int64_t remainder = total - handedOut;
  if (remainder > 0) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ExpShareEntry& a, const ExpShareEntry& b) {
                       return (a.rawShare - static_cast<float>(a.granted)) >
                              (b.rawShare - static_cast<float>(b.granted));
                     });
    for (auto& s : entries) {
      if (remainder <= 0) break;
      ++s.granted;
      --remainder;
    }
  }
  return entries;
}

}  // namespace game
