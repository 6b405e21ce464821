#pragma once

#include <memory>

#include "game/Inventory/InventoryGridData.h"
#include "game/Items/ItemData.h"

namespace game {

class InventoryManager;

// The debug panel's warehouse fill and the test fills of an InventoryManager. Items are made as
// drops (equipment rolls its affixes) from the manager's item source.
class InventoryDebugFill {
 public:
  using Grid = std::shared_ptr<InventoryGridData>;

  // Stores one of every definition silently, adding a page to every type (up to 64 times per
  // definition) while one does not fit; returns the number stored, the rest in failedCount.
  // A positive additionalPageCount first raises the base page count.
  static int DebugAddAllItemsToWarehouse(InventoryManager& manager, int additionalPageCount,
                                         int& failedCount);
  // Every type's pages replaced by fresh pages, two random items of the type on each. No event.
  static void InitTestInventory(InventoryManager& manager);
  // A new bag of the current bag size with six random items; rebuilds the bag view and raises
  // OnBagChanged.
  static void InitTestBagInventory(InventoryManager& manager);
  // One random definition (of the type) at the grid's first free spot; nothing without a
  // definition or a spot.
  static void AddRandomItemToInventory(const InventoryManager& manager, const Grid& gridData);
  static void AddRandomItemToInventory(const InventoryManager& manager, const Grid& gridData,
                                       ItemType itemType);
};

}  // namespace game
