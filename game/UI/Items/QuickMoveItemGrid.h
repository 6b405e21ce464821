#pragma once

#include <memory>
#include <vector>

#include "game/Inventory/QuickMoveGrid.h"

namespace game {

class EquipItemRuntime;
class Item;
class ItemGrid;

// An item grid (a storage grid or an equipment slot) for the quick moves: pieces are its views,
// lifted into a hand the grids of one move share, so a view lifted from one grid can be put
// down on another.
class QuickMoveItemGrid final : public QuickMoveGrid {
 public:
  using Hand = std::vector<Item*>;

  // A storage view lifted with an item runtime that is not yet an equipment runtime is bound to
  // `liftAs` first (a slot shows equipment runtimes only).
  QuickMoveItemGrid(ItemGrid& grid, Hand& hand, std::shared_ptr<EquipItemRuntime> liftAs = nullptr);

  const InventoryGridData* Data() const override;
  Placed At(int x, int y) const override;
  std::shared_ptr<ItemRuntime> PickUp(int x, int y) override;
  bool Place(const std::shared_ptr<ItemRuntime>& piece, int x, int y) override;
  void Rotate(const std::shared_ptr<ItemRuntime>& piece) override;

 private:
  Item* Held(const std::shared_ptr<ItemRuntime>& piece) const;

  ItemGrid& grid_;
  Hand& hand_;
  std::shared_ptr<EquipItemRuntime> liftAs_;
};

}  // namespace game
