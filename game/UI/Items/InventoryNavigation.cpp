/*
 * Keeps one warehouse type and page index and redraws the grid views from the inventory's data.
 * Choosing a type or page changes this state first and then goes through ShowInventoryItems, which
 * sets the filter and binds the page. The inventory calls back through the InventoryDisplay
 * overrides after its own changes, and those for another type redraw nothing.
 */
#include "game/UI/Items/InventoryNavigation.h"

#include <algorithm>

#include "game/Inventory/InventoryManager.h"

namespace game {

InventoryNavigation::InventoryNavigation(InventoryManager* inventory) : inventory_(inventory) {}

std::shared_ptr<InventoryNavigation> InventoryNavigation::Attach(InventoryManager* inventory) {
  if (inventory == nullptr) return nullptr;
  auto navigation = std::make_shared<InventoryNavigation>(inventory);
  // Without this link the inventory's own changes would not reach the views.
  inventory->display = navigation;
  return navigation;
}

int InventoryNavigation::PageCount() const {
  const InventoryManager* inventory = inventory_.Get();
  return inventory != nullptr ? inventory->GetInventoryPageCount(CurrentInventoryType) : 0;
}

void InventoryNavigation::ShowInventoryItems() {
  InventoryManager* inventory = inventory_.Get();
  InventoryGridView* view = InventoryItemGrid.Get();
  if (inventory == nullptr || view == nullptr) return;
  const InventoryManager::GridList& pages = inventory->PagesOf(CurrentInventoryType);
  // With no pages the view keeps showing what it had.
  if (pages.empty()) return;
  if (currentInventoryIndex_ < 0 || currentInventoryIndex_ >= static_cast<int>(pages.size())) {
    currentInventoryIndex_ = 0;
  }
  view->SetTypeFilter(true, CurrentInventoryType);
  view->BuildFromData(pages[static_cast<size_t>(currentInventoryIndex_)]);
}

void InventoryNavigation::SetInventoryType(ItemType itemType) {
  currentInventoryIndex_ = 0;
  CurrentInventoryType = itemType;
  ShowInventoryItems();
}

void InventoryNavigation::SwitchNextInventory() {
  const int count = PageCount();
  if (count <= 0) return;
  // With 3 pages, index 2 is followed by 0.
  currentInventoryIndex_ = currentInventoryIndex_ + 1 >= count ? 0 : currentInventoryIndex_ + 1;
  ShowInventoryItems();
}

bool InventoryNavigation::SetInventoryPage(int pageIndex) {
  const int count = PageCount();
  if (count <= 0) return false;
  // With 4 pages, a request for 9 shows index 3 and one for -1 shows index 0.
  currentInventoryIndex_ = std::clamp(pageIndex, 0, count - 1);
  ShowInventoryItems();
  return true;
}

int InventoryNavigation::SortWarehouseByCurrentType() {
  InventoryManager* inventory = inventory_.Get();
  return inventory != nullptr ? inventory->SortWarehouse(CurrentInventoryType) : 0;
}

void InventoryNavigation::RebuildBagView() {
  const InventoryManager* inventory = inventory_.Get();
  InventoryGridView* view = BagInventoryItemGrid.Get();
  if (inventory != nullptr && view != nullptr && inventory->BagInventoryData) {
    view->BuildFromData(inventory->BagInventoryData);
  }
}

void InventoryNavigation::ShowIfCurrentType(ItemType itemType) {
  if (itemType == CurrentInventoryType) ShowInventoryItems();
}

void InventoryNavigation::PagesRepacked(ItemType itemType) {
  if (itemType != CurrentInventoryType) return;
  const int count = PageCount();
  // Stays as near as possible to the page being viewed: if 5 pages shrink to 3, index 4 becomes 2,
  // whereas ShowInventoryItems alone would jump back to 0.
  if (count > 0) currentInventoryIndex_ = std::clamp(currentInventoryIndex_, 0, count - 1);
  ShowInventoryItems();
}

}  // namespace game
