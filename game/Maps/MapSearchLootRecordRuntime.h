#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Inventory/InventoryGridData.h"
#include "game/Maps/MapSearchLootEntryRuntime.h"

namespace game {

// The loot of one search action in one run: rolled once, then shown and edited in place by the
// loot panel (what the player takes out is gone, what the player puts in stays). Never saved.
struct MapSearchLootRecordRuntime {
  std::string actionKey;
  bool revealedOnce = false;
  std::shared_ptr<InventoryGridData> gridData;
  std::vector<MapSearchLootEntryRuntime> entries;
};

}  // namespace game
