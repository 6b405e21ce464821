/*
 * Keeps placed entries in two views that have to agree: a cell array that answers which entry
 * covers a spot, and a list in placement order. Adding an item finds the first free spot, wraps
 * the runtime in an entry and hands it to AddItemData, which writes cells, list, entry position
 * and runtime together. RemoveItemData undoes the cell and list part. Searches and checks change
 * nothing, so a caller may probe freely before placing.
 */
#include "game/Inventory/InventoryGridData.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace game {

namespace {

// ItemSlot returns a reference, so it needs an empty entry that outlives the call when the cell
// lies outside the grid.
const InventoryGridData::Entry kNoEntry;

std::string Describe(const InventoryItemData& item) {
  if (item.itemRuntime && item.itemRuntime->Data()) return item.itemRuntime->Data()->itemID;
  return "<no item>";
}

}  // namespace

InventoryGridData::InventoryGridData(int width, int height)
    : width_(std::clamp(width, 0, kMaxSide)), height_(std::clamp(height, 0, kMaxSide)) {
  // Tests the raw arguments because the members are already clamped: 300x5 is logged here and
  // becomes 256x5.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
    eng::Log::Error("[InventoryGridData] Grid size " + std::to_string(width) + "x" +
                    std::to_string(height) + " is outside 0.." + std::to_string(kMaxSide) +
                    "; clamped to " + std::to_string(width_) + "x" + std::to_string(height_));
  }
  cells_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

const InventoryGridData::Entry& InventoryGridData::ItemSlot(int x, int y) const {
  // The position is checked before Index, which casts to size_t and would turn a negative
  // coordinate into a huge offset.
  return IsPositionValid(x, y) ? cells_[Index(x, y)] : kNoEntry;
}

bool InventoryGridData::IsPositionValid(int x, int y) const {
  return x >= 0 && x < width_ && y >= 0 && y < height_;
}

bool InventoryGridData::BoundaryCheck(int posX, int posY, int itemWidth, int itemHeight) const {
  // 64-bit so that huge sizes cannot wrap around.
  const int64_t right = static_cast<int64_t>(posX) + itemWidth - 1;
  // Both edges are the last covered cell, not one past it: width 2 at column 3 ends at column 4,
  // which fits a grid 5 wide but not one 4 wide.
  const int64_t bottom = static_cast<int64_t>(posY) + itemHeight - 1;
  return posX >= 0 && posY >= 0 && posX < width_ && posY < height_ && right < width_ &&
         bottom < height_ && right >= 0 && bottom >= 0;
}

bool InventoryGridData::CheckAvailableSpace(int posX, int posY, int itemWidth,
                                            int itemHeight) const {
  if (itemWidth <= 0 || itemHeight <= 0) return true;
  if (!BoundaryCheck(posX, posY, itemWidth, itemHeight)) return false;
  for (int j = 0; j < itemHeight; ++j) {
    // A footprint's row is contiguous in the row-major array, so one pointer serves the inner
    // loop. BoundaryCheck above has to pass first, or the pointer could run into the next row or
    // past the end.
    const Entry* row = &cells_[Index(posX, posY + j)];
    for (int i = 0; i < itemWidth; ++i) {
      if (row[i]) return false;
    }
  }
  return true;
}

std::optional<GridCell> InventoryGridData::FindSpace(int itemWidth, int itemHeight) const {
  if (itemHeight > height_ || itemWidth > width_) return std::nullopt;
  // The loop bounds are inclusive: in a grid 5 wide an item 2 wide is tried at columns 0 to 3. A
  // size of 0 or less matches at (0, 0) straight away, and it is AddItemData that refuses it.
  for (int y = 0; y <= height_ - itemHeight; ++y) {
    for (int x = 0; x <= width_ - itemWidth; ++x) {
      if (CheckAvailableSpace(x, y, itemWidth, itemHeight)) return GridCell{x, y};
    }
  }
  return std::nullopt;
}

std::optional<GridCell> InventoryGridData::FindSpaceForObject(
    const std::shared_ptr<ItemData>& itemData) const {
  if (!itemData) return std::nullopt;
  return FindSpace(itemData->width, itemData->height);
}

std::optional<GridCell> InventoryGridData::FindSpaceForObject(
    const std::shared_ptr<ItemRuntime>& itemRuntime) const {
  if (!itemRuntime || !itemRuntime->Data()) return std::nullopt;
  return FindSpace(itemRuntime->Width(), itemRuntime->Height());
}

bool InventoryGridData::TryAddItem(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  if (!itemRuntime || !itemRuntime->Data()) return false;
  const auto spot = FindSpaceForObject(itemRuntime);
  if (!spot) return false;
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = itemRuntime;
  entry->count = 1;
  // The spot was searched with the runtime's rotated size, so the entry has to take the same
  // rotation or it would cover other cells than those found free.
  entry->rotated = itemRuntime->Rotated();
  entry->x = spot->x;
  entry->y = spot->y;
  return AddItemData(entry, spot->x, spot->y);
}

bool InventoryGridData::TryAddItem(const std::shared_ptr<ItemData>& itemData) {
  if (!itemData) return false;
  return TryAddItem(std::make_shared<ItemRuntime>(itemData, 1));
}

bool InventoryGridData::AddItemData(const Entry& item, int posX, int posY) {
  if (!item) {
    eng::Log::Error("[InventoryGridData] AddItemData refused: no entry");
    return false;
  }
  const int w = item->Width();
  const int h = item->Height();
  if (w < 1 || h < 1) {
    eng::Log::Error("[InventoryGridData] AddItemData refused: entry without a footprint: " +
                    Describe(*item));
    return false;
  }
  if (!BoundaryCheck(posX, posY, w, h)) {
    eng::Log::Error("[InventoryGridData] AddItemData refused: " + Describe(*item) + " at (" +
                    std::to_string(posX) + ", " + std::to_string(posY) + ") size " +
                    std::to_string(w) + "x" + std::to_string(h) + " leaves the " +
                    std::to_string(width_) + "x" + std::to_string(height_) + " grid");
    return false;
  }
  // Every cell is tested before the first is written, so a refusal leaves the grid unchanged.
  // Cells already held by this same entry do not block it: a 2x1 entry at (0, 0) can move to (1,
  // 0) although the two places overlap.
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const Entry& cell = cells_[Index(posX + i, posY + j)];
      if (cell && cell != item) {
        eng::Log::Error("[InventoryGridData] AddItemData refused: " + Describe(*item) + " at (" +
                        std::to_string(posX) + ", " + std::to_string(posY) +
                        ") would cover cell (" + std::to_string(posX + i) + ", " +
                        std::to_string(posY + j) + ") held by " + Describe(*cell));
        return false;
      }
    }
  }
  const bool listed = std::find(items_.begin(), items_.end(), item) != items_.end();
  // Placing a listed entry again moves it; its old cells must not keep pointing at it.
  if (listed) ClearCellsOf(item.get());
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) cells_[Index(posX + i, posY + j)] = item;
  }
  item->x = posX;
  item->y = posY;
  if (item->itemRuntime) {
    item->itemRuntime->SetGridPosition(posX, posY);
    item->itemRuntime->SetRotated(item->rotated);
  }
  if (!listed) items_.push_back(item);
  return true;
}

void InventoryGridData::RemoveItemData(const Entry& item) {
  if (!item) return;
  // The entry and its runtime keep their last coordinates. A runtime that was just placed in
  // another grid already carries its new position, and removal here must not overwrite it.
  ClearCellsOf(item.get());
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
}

void InventoryGridData::ClearCellsOf(const InventoryItemData* item) {
  // The whole grid is scanned rather than the footprint, so cells stay right even if the entry's
  // rotation flag was changed while it lay here. Grids are a few dozen cells.
  for (auto& cell : cells_) {
    if (cell.get() == item) cell.reset();
  }
}

}  // namespace game
