/*
 * Adapts an item grid to the quick move interface, which handles pieces by their runtime while the
 * grid handles views. PickUp puts the view into the shared hand; Place and Rotate find it there
 * again by comparing runtime pointers, so they need the exact runtime that PickUp returned.
 */
#include "game/UI/Items/QuickMoveItemGrid.h"

#include <algorithm>
#include <utility>

#include "game/Equips/EquipItemRuntime.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemGrid.h"

namespace game {

QuickMoveItemGrid::QuickMoveItemGrid(ItemGrid& grid, Hand& hand,
                                     std::shared_ptr<EquipItemRuntime> liftAs)
    : grid_(grid), hand_(hand), liftAs_(std::move(liftAs)) {}

const InventoryGridData* QuickMoveItemGrid::Data() const { return grid_.gridData.get(); }

QuickMoveGrid::Placed QuickMoveItemGrid::At(int x, int y) const {
  const Item* item = grid_.GetItem(x, y);
  if (item == nullptr) return {};
  // Gives the footprint's top-left cell, which can differ from the cell asked about.
  return {item->Runtime(), item->onGridPositionX, item->onGridPositionY};
}

std::shared_ptr<ItemRuntime> QuickMoveItemGrid::PickUp(int x, int y) {
  Item* item = grid_.PickUpItem(x, y);
  if (item == nullptr) return nullptr;
  // Bound before the runtime is returned, so the caller receives the equipment runtime and Held
  // can match it.
  if (liftAs_ && !std::dynamic_pointer_cast<EquipItemRuntime>(item->Runtime())) item->Bind(liftAs_);
  // Place leaves the view in the hand, so a piece lifted a second time is already listed.
  if (std::find(hand_.begin(), hand_.end(), item) == hand_.end()) hand_.push_back(item);
  return item->Runtime();
}

bool QuickMoveItemGrid::Place(const std::shared_ptr<ItemRuntime>& piece, int x, int y) {
  Item* item = Held(piece);
  std::vector<Item*> none;
  return item != nullptr && grid_.PlaceItem(item, x, y, none);
}

void QuickMoveItemGrid::Rotate(const std::shared_ptr<ItemRuntime>& piece) {
  if (Item* item = Held(piece)) item->Rotate();
}

Item* QuickMoveItemGrid::Held(const std::shared_ptr<ItemRuntime>& piece) const {
  for (Item* item : hand_)
    if (item->Runtime() == piece) return item;
  return nullptr;
}

}  // namespace game
