/*
 * Fills the warehouse and bag with items for debugging. The warehouse fill goes through
 * StoreInWarehouse and adds pages when an item does not fit; the test fills build fresh grids
 * themselves and place random items through PlaceAtFirstSpot.
 */
#include "game/Inventory/InventoryDebugFill.h"

#include <cstdint>

#include "engine/core/Mathf.h"
#include "game/Inventory/InventoryManager.h"

namespace game {

namespace {

// The runtime item is created after a spot is found, so a full grid costs none. A null definition
// or a grid without room changes nothing.
void PlaceAtFirstSpot(const InventoryManager& manager, const InventoryDebugFill::Grid& grid,
                      const std::shared_ptr<ItemData>& definition) {
  if (!definition) return;
  const auto spot = grid->FindSpaceForObject(definition);
  if (!spot) return;
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = manager.CreateRuntimeForDrop(definition);
  grid->AddItemData(entry, spot->x, spot->y);
}

void RaisePageCount(InventoryManager& manager, int added) {
  // The sum is formed in double and then saturated, so adding to a count near the int limit stops
  // at the limit instead of overflowing.
  manager.IventoryCount =
      eng::Mathf::SaturatingToInt(static_cast<double>(manager.IventoryCount) + added);
  manager.RefreshWarehouseCapacity();
}

}  // namespace

int InventoryDebugFill::DebugAddAllItemsToWarehouse(InventoryManager& manager,
                                                    int additionalPageCount, int& failedCount) {
  failedCount = 0;
  const auto& source = manager.GetAllItemDefinitions();
  if (source.empty()) return 0;
  if (additionalPageCount > 0) RaisePageCount(manager, additionalPageCount);
  constexpr int kMaxPageAdditions = 64;
  int stored = 0;
  // A copy: the source must not change under the walk.
  const auto definitions = source;
  for (const auto& definition : definitions) {
    if (!definition) continue;
    const auto runtime = manager.CreateRuntimeForDrop(definition);
    bool ok = manager.StoreInWarehouse(runtime, false);
    // The same runtime is offered again after each added page, so affixes rolled for it are kept.
    // If it still does not fit after 64 pages it counts as failed, and those pages stay.
    for (int added = 0; !ok && added < kMaxPageAdditions; ++added) {
      RaisePageCount(manager, 1);
      ok = manager.StoreInWarehouse(runtime, false);
    }
    if (ok) {
      ++stored;
    } else {
      ++failedCount;
    }
  }
  // One refresh and one event cover the whole run; pages added without any stored item trigger
  // neither here.
  if (stored > 0) {
    manager.ShowCurrentPage();
    manager.OnWarehouseChanged.Raise();
  }
  return stored;
}

void InventoryDebugFill::InitTestInventory(InventoryManager& manager) {
  for (ItemType type : InventoryManager::WarehouseTypeOrder) {
    // A reference, so clearing and refilling it changes the manager's own page list.
    InventoryManager::GridList& pages = manager.PagesOf(type);
    pages.clear();
    const int count = manager.WarehousePageCountFor(type);
    for (int i = 0; i < count; ++i) {
      auto page =
          std::make_shared<InventoryGridData>(manager.InventoryWidth, manager.InventoryHeight);
      AddRandomItemToInventory(manager, page, type);
      AddRandomItemToInventory(manager, page, type);
      pages.push_back(std::move(page));
    }
  }
}

void InventoryDebugFill::InitTestBagInventory(InventoryManager& manager) {
  const InventoryManager::BagLevelLayout size = manager.BagSizeForLevel(manager.CurrentBagLevel());
  manager.BagInventoryWidth = size.width;
  manager.BagInventoryHeight = size.height;
  // A new grid object replaces the old one, so the view is rebuilt before listeners hear of the
  // change. A pointer kept to the former grid no longer refers to the bag.
  manager.BagInventoryData = std::make_shared<InventoryGridData>(size.width, size.height);
  for (int i = 0; i < 6; ++i) AddRandomItemToInventory(manager, manager.BagInventoryData);
  manager.RebuildBagView();
  manager.OnBagChanged.Raise();
}

void InventoryDebugFill::AddRandomItemToInventory(const InventoryManager& manager,
                                                  const Grid& gridData) {
  if (!gridData) return;
  PlaceAtFirstSpot(manager, gridData,
                   ItemDatabaseSO::GetRandomItem(manager.GetAllItemDefinitions()));
}

void InventoryDebugFill::AddRandomItemToInventory(const InventoryManager& manager,
                                                  const Grid& gridData, ItemType itemType) {
  if (!gridData) return;
  PlaceAtFirstSpot(manager, gridData,
                   ItemDatabaseSO::GetRandomItem(manager.GetAllItemDefinitions(), itemType));
}

}  // namespace game
