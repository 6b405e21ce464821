#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/io/Json.h"
#include "game/Items/ItemData.h"

namespace game {

// One rarity's share in a tier. Only the ratio of the weights in a tier matters.
struct RarityRateEntry {
  Rarity rarity = Rarity::Common;
  float dropPercent = 0.f;

  float DropPercent() const { return std::max(0.f, dropPercent); }
  // dropPercent x 100 rounded half to even (0.35 gives 35, 0.125 gives 12).
  int32_t Weight() const {
    const float scaled = DropPercent() * 100.f;
    if (!(scaled < 2.0e9f)) return scaled > 0.f ? 2000000000 : 0;
    return static_cast<int32_t>(std::nearbyint(scaled));
  }
};

void ReadJson(const eng::Json& json, RarityRateEntry& entry);

}  // namespace game
