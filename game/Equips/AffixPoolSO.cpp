/*
 * Draws a stat affix definition by weight and rolls a number for it. A caller first gets a
 * definition with GetRandomDefinition, passing the stats to leave out, and then hands it to
 * RollValue; neither changes the pool, so keeping the excluded set up to date is the caller's
 * task.
 */
#include "game/Equips/AffixPoolSO.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"

namespace game {

void ReadJson(const eng::Json& json, AffixDefinition& definition) {
  eng::JsonRead(json, "affixId", definition.affixId);
  eng::JsonRead(json, "targetStat", definition.targetStat);
  eng::JsonRead(json, "modType", definition.modType);
  eng::JsonRead(json, "minValue", definition.minValue);
  eng::JsonRead(json, "maxValue", definition.maxValue);
  eng::JsonRead(json, "scaleByStoneQuality", definition.scaleByStoneQuality);
  eng::JsonRead(json, "weight", definition.weight);
  eng::JsonRead(json, "tier", definition.tier);
  eng::JsonRead(json, "minRarity", definition.minRarity);
  eng::JsonRead(json, "maxRarity", definition.maxRarity);
}

const AffixDefinition* AffixPoolSO::GetRandomDefinition(Rarity rarity,
                                                        const StatSet* excludedStats) const {
  const auto isCandidate = [&](const AffixDefinition& def) {
    if (eng::Text::IsBlank(def.affixId) || def.weight <= 0) return false;
    const int r = static_cast<int>(rarity);
    if (r < static_cast<int>(def.minRarity) || r > static_cast<int>(def.maxRarity)) return false;
    return !excludedStats || excludedStats->count(def.targetStat) == 0;
  };
  // 64-bit sum, saturated, so absurd authored weights cannot wrap to a negative total.
  int64_t total = 0;
  for (const auto& def : affixes) {
    if (isCandidate(def)) total += def.weight;
  }
  if (total <= 0) return nullptr;
  // Range takes an int, so the total is capped after the 64-bit sum. Definitions that start beyond
  // the cap in the running sum cannot be drawn.
  total = std::min<int64_t>(total, std::numeric_limits<int32_t>::max());
  int64_t r = eng::Random::Range(0, static_cast<int>(total));
  for (const auto& def : affixes) {
    if (!isCandidate(def)) continue;
    // Weights 1 and 3 give a total of 4: a draw of 0 picks the first definition, draws 1 to 3 pick
    // the second. The loop must use the same filter as the sum, or the shares would shift.
    r -= def.weight;
    if (r < 0) return &def;
  }
  return nullptr;
}

float AffixPoolSO::RollValue(const AffixDefinition* definition) {
  if (!definition) return 0.0f;
  const float lo = std::min(definition->minValue, definition->maxValue);
  const float hi = std::max(definition->minValue, definition->maxValue);
  const auto uniformInclusive = [](int a, int b) {
    // The upper end is included; guard the +1 against the int range.
    if (b >= std::numeric_limits<int>::max()) b = std::numeric_limits<int>::max() - 1;
    return eng::Random::Range(a, b + 1);
  };
  if (definition->modType == StatModType::Flat && !IsPercentLikeStat(definition->targetStat)) {
    const int a = eng::Mathf::RoundHalfEvenToInt(lo);
    const int b = eng::Mathf::RoundHalfEvenToInt(hi);
    return static_cast<float>(uniformInclusive(a, b));
  }
  float a = lo;
  float b = hi;
  // Both bounds must be within 1 for the fraction reading. 0.05 to 0.12 and 5 to 12 both roll 5 to
  // 12 hundredths, but 0.5 to 3 counts as percent numbers and rolls 0 to 3 hundredths.
  if (std::fabs(lo) <= 1.0f && std::fabs(hi) <= 1.0f) {
    a = lo * 100.0f;
    b = hi * 100.0f;
  }
  const int ia = eng::Mathf::RoundHalfEvenToInt(a);
  const int ib = eng::Mathf::RoundHalfEvenToInt(b);
  return static_cast<float>(uniformInclusive(ia, ib)) / 100.0f;
}

void AffixPoolSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)reader;
  eng::JsonRead(json, "allowDuplicateStats", allowDuplicateStats);
  eng::JsonRead(json, "affixes", affixes);
}

}  // namespace game
