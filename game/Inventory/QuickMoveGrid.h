#pragma once

#include <memory>

namespace game {

class InventoryGridData;
class ItemRuntime;

// One grid as the quick equip and move see it. Its data tells where a piece fits; lifting and
// putting down go through the owner, which keeps what shows the grid (and, for an equipment
// slot, what the character wears) in step. A lifted piece stays in the owner's hand until it is
// put down again, on this grid or another of the same owner.
class QuickMoveGrid {
 public:
  struct Placed {
    std::shared_ptr<ItemRuntime> piece;  // null for an empty cell
    int x = 0;                           // the top-left cell of its footprint
    int y = 0;
  };

  virtual ~QuickMoveGrid() = default;

  virtual const InventoryGridData* Data() const = 0;
  // The piece standing on the cell.
  virtual Placed At(int x, int y) const = 0;
  // Lifts the piece standing on the cell; null when there is none.
  virtual std::shared_ptr<ItemRuntime> PickUp(int x, int y) = 0;
  // Puts a lifted piece down with the top-left of its footprint at the cell; false changes
  // nothing.
  virtual bool Place(const std::shared_ptr<ItemRuntime>& piece, int x, int y) = 0;
  // Turns a lifted piece a quarter.
  virtual void Rotate(const std::shared_ptr<ItemRuntime>& piece) = 0;
};

}  // namespace game
