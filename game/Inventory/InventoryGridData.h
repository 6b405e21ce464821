#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/Common/GridCell.h"
#include "game/Inventory/InventoryItemData.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"

namespace game {

// A width-by-height cell grid of placed entries. Each listed entry covers exactly its footprint's
// cells and no cell is covered twice. Views adopt the very object and edit it in place.
class InventoryGridData {
 public:
  using Entry = std::shared_ptr<InventoryItemData>;

  // Far above any bag or page; keeps a damaged save from asking for a huge allocation.
  static constexpr int kMaxSide = 256;

  // Sides are clamped to [0, kMaxSide]; a side outside is logged as an error.
  InventoryGridData(int width, int height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Entries in placement order, each once.
  const std::vector<Entry>& Items() const { return items_; }
  // The entry covering a cell, null when the cell is empty or outside the grid.
  const Entry& ItemSlot(int x, int y) const;

  bool IsPositionValid(int x, int y) const;
  // Whether the whole footprint lies inside the grid.
  bool BoundaryCheck(int posX, int posY, int itemWidth, int itemHeight) const;
  // Whether every cell of the footprint is empty; a cell outside the grid is never available.
  // A width or height of 0 or less gives true.
  bool CheckAvailableSpace(int posX, int posY, int itemWidth, int itemHeight) const;

  // First free spot scanning rows from the top, columns from the left.
  std::optional<GridCell> FindSpace(int itemWidth, int itemHeight) const;
  // Unrotated size of the definition.
  std::optional<GridCell> FindSpaceForObject(const std::shared_ptr<ItemData>& itemData) const;
  // The runtime's current, rotation-aware size.
  std::optional<GridCell> FindSpaceForObject(const std::shared_ptr<ItemRuntime>& itemRuntime) const;

  // Places the runtime in a new entry (count 1, the runtime's rotation) at the first free spot.
  bool TryAddItem(const std::shared_ptr<ItemRuntime>& itemRuntime);
  // A new runtime of one piece for the definition, placed as above.
  bool TryAddItem(const std::shared_ptr<ItemData>& itemData);

  // Places a prepared entry with its top-left at the cell and copies the position and rotation
  // onto its runtime. Callers find or check the cell first; a footprint that leaves the grid or
  // covers another entry, or an entry without a definition, is refused with a logged error.
  bool AddItemData(const Entry& item, int posX, int posY);
  // Takes an entry out; only cells that point to this entry are cleared.
  void RemoveItemData(const Entry& item);

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  void ClearCellsOf(const InventoryItemData* item);

  int32_t width_ = 0;
  int32_t height_ = 0;
  // Row-major: cell (x, y) at y * width + x.
  std::vector<Entry> cells_;
  std::vector<Entry> items_;
};

}  // namespace game
