#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/io/Json.h"
#include "game/Maps/RarityRateEntry.h"

namespace game {

// The rarity rates of one luck level.
struct RarityTierDefinition {
  int32_t tierLevel = 1;
  std::vector<RarityRateEntry> rarityRates;

  int32_t TierLevel() const { return std::max(1, tierLevel); }
};

void ReadJson(const eng::Json& json, RarityTierDefinition& tier);

}  // namespace game
