#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryItemData.h"

namespace game {

class InventoryManager;

// The material and building-material warehouse pages as they were before a payment, so that a
// payment refused halfway can give back every piece it took. Only taking is undone: entries
// whose count fell get it back, entries that were removed are placed again in their old cells
// (which nothing else can have filled in between). Restored entries come last in their page's
// entry order.
class WarehouseMaterialSnapshot {
 public:
  explicit WarehouseMaterialSnapshot(const InventoryManager& inventory);

  // Puts back what was taken since the snapshot; raises the warehouse event once when anything
  // changed. True when something was restored.
  bool Restore(InventoryManager& inventory) const;

 private:
  struct Held {
    std::shared_ptr<InventoryItemData> entry;
    int32_t entryCount = 1;
    int32_t runtimeCount = 1;
  };
  struct Page {
    std::shared_ptr<InventoryGridData> grid;
    std::vector<Held> entries;
  };
  std::vector<Page> pages_;
};

}  // namespace game
