#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "game/Inventory/InventoryDisplay.h"
#include "game/Items/ItemData.h"
#include "game/UI/Items/InventoryGridView.h"

namespace game {

class InventoryManager;

// Which warehouse page the storage views show, and the two grid views the inventory redraws.
// One navigation serves every storage view of a scene (the inventory screen, the character
// screen, the search loot), so a category or page one of them chose is the one the others show
// next. The inventory tells it of its own changes through InventoryDisplay.
class InventoryNavigation final : public InventoryDisplay {
 public:
  explicit InventoryNavigation(InventoryManager* inventory);

  // Makes the navigation of this inventory's views and hands it to the inventory; null without
  // an inventory.
  static std::shared_ptr<InventoryNavigation> Attach(InventoryManager* inventory);

  // The type shown by the warehouse view.
  ItemType CurrentInventoryType = ItemType::Consumable;
  // The warehouse view: re-pointed by a storage view before it asks for a page.
  eng::Ref<InventoryGridView> InventoryItemGrid;
  // The bag view, rebuilt after the inventory's own bag changes.
  eng::Ref<InventoryGridView> BagInventoryItemGrid;

  // Shows the current page of the current type in the warehouse view, when both exist; a page
  // index past the last page becomes 0.
  void ShowInventoryItems() override;
  void SetInventoryType(ItemType itemType);
  // The next page, after the last the first.
  void SwitchNextInventory();
  int GetCurrentInventoryPageIndex() const {
    return currentInventoryIndex_ < 0 ? 0 : currentInventoryIndex_;
  }
  // False when the current type has no pages; otherwise shows the page, clamped into them.
  bool SetInventoryPage(int pageIndex);
  int SortWarehouseByCurrentType();

  void RebuildBagView() override;
  void ShowIfCurrentType(ItemType itemType) override;
  void PagesRepacked(ItemType itemType) override;
  void PagesReplaced() override { currentInventoryIndex_ = 0; }

 private:
  int PageCount() const;

  eng::Ref<InventoryManager> inventory_;
  int32_t currentInventoryIndex_ = 0;
};

}  // namespace game
