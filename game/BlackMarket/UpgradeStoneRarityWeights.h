#pragma once

#include <cstdint>

#include "engine/io/Json.h"
#include "game/Items/ItemData.h"

namespace game {

// How often the black market draws an upgrade stone of each rarity, relative to the others.
struct UpgradeStoneRarityWeights {
  int32_t common = 35;
  int32_t uncommon = 30;
  int32_t rare = 20;
  int32_t epic = 13;
  int32_t legendary = 2;

  // The field of that rarity; 0 for any other value.
  int32_t GetWeight(Rarity rarity) const;
};

void ReadJson(const eng::Json& json, UpgradeStoneRarityWeights& out);

}  // namespace game
