#pragma once

#include <cstdint>

#include "engine/io/AssetRef.h"
#include "engine/io/Json.h"
#include "game/Items/ItemData.h"

namespace game {

// A material item paid for a building level. An entry without an item or with a count of 0 or
// less is skipped by every check, display and payment.
struct BuildingUpgradeMaterialCost {
  eng::AssetRef<ItemData> item;
  int32_t count = 1;

  bool IsCounted() const { return item && count > 0; }
};

void ReadJson(const eng::Json& json, BuildingUpgradeMaterialCost& out);

}  // namespace game
