/*
 * Reads the rarity tiers and finds the one that fits a requested luck level. Reading separates
 * hard errors, an empty table or a rarity outside the enum, from warnings about data that loads
 * but has a level below 1 or weights that never drop. The lookup goes through TierLevel(), so a
 * level authored below 1 takes part as 1.
 */
#include "game/Maps/RarityTierTableSO.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "engine/io/AssetReader.h"

namespace game {

void ReadJson(const eng::Json& json, RarityRateEntry& entry) {
  eng::JsonRead(json, "rarity", entry.rarity);
  eng::JsonRead(json, "dropPercent", entry.dropPercent);
}

void ReadJson(const eng::Json& json, RarityTierDefinition& tier) {
  eng::JsonRead(json, "tierLevel", tier.tierLevel);
  eng::JsonRead(json, "rarityRates", tier.rarityRates);
}

// The tier points into `tiers`, so it is valid only while that list is left unchanged.
bool RarityTierTableSO::TryGetTierByLevel(int requestedLevel,
                                          const RarityTierDefinition*& tier) const {
  tier = nullptr;
  const long long requested = std::max(1, requestedLevel);
  long long best = std::numeric_limits<long long>::max();
  for (const auto& candidate : tiers) {
    const long long distance =
        std::llabs(static_cast<long long>(candidate.TierLevel()) - requested);
    if (distance == 0) {
      tier = &candidate;
      return true;
    }
    // The strict comparison keeps the earlier tier on a tie: with levels 1 and 3 listed in that
    // order, a request for 2 is at distance 1 from both and gets level 1.
    if (distance < best) {
      best = distance;
      tier = &candidate;
    }
  }
  return tier != nullptr;
}

void RarityTierTableSO::Read(const eng::Json& /*json*/, eng::AssetReader& reader) {
  reader.Read("tiers", tiers);
  if (tiers.empty()) reader.Fail("tiers", "a rarity tier table needs at least one tier");
  for (size_t t = 0; t < tiers.size(); ++t) {
    const std::string at = "tiers[" + std::to_string(t) + "]";
    if (tiers[t].tierLevel < 1) reader.Warn(at + ".tierLevel", "below 1, read as 1");
    int32_t total = 0;
    for (size_t r = 0; r < tiers[t].rarityRates.size(); ++r) {
      const auto& rate = tiers[t].rarityRates[r];
      const std::string rateAt = at + ".rarityRates[" + std::to_string(r) + "]";
      if (static_cast<int32_t>(rate.rarity) < 0 ||
          static_cast<int32_t>(rate.rarity) > static_cast<int32_t>(Rarity::Legendary))
        reader.Fail(rateAt + ".rarity",
                    "unknown rarity " + std::to_string(static_cast<int32_t>(rate.rarity)));
      // A small positive percentage can end up here too: 0.004 scales to 0.4 and rounds to weight
      // 0.
      if (rate.Weight() <= 0)
        reader.Warn(rateAt + ".dropPercent", "weight 0 or below: this rarity never drops");
      total += rate.Weight();
    }
    if (total <= 0) reader.Warn(at + ".rarityRates", "no positive weight: the tier never drops");
  }
}

}  // namespace game
