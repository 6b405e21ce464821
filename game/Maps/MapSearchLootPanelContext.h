#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Inventory/InventoryGridData.h"
#include "game/Maps/MapSearchLootEntryContext.h"

namespace game {

// What the loot panel is opened with: a record's entries in roll order and its grid (shown and
// edited in place). The callbacks hold what they need by value, so they stay safe after the
// record is dropped by a new map.
struct MapSearchLootPanelContext {
  std::vector<MapSearchLootEntryContext> entries;
  std::shared_ptr<InventoryGridData> gridData;
  bool skipRevealAnimation = false;
  std::function<void(const std::string&)> onItemPicked;
  std::function<void()> onRevealFinished;
  std::function<void()> onPanelClosed;
};

}  // namespace game
