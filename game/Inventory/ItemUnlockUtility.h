#pragma once

#include <functional>
#include <string>

#include "game/Items/ItemData.h"

namespace game {

// The building-level gate on items.
class ItemUnlockUtility {
 public:
  // The current level of a building by id (0 for a building without state). An empty function
  // stands for "no building service".
  using BuildingLevelLookup = std::function<int(const std::string& buildingId)>;

  // Ungated items are unlocked; a gated one needs its building at max(level setting, 1).
  static bool IsUnlocked(const ItemData* item, const BuildingLevelLookup& currentLevel);
};

}  // namespace game
