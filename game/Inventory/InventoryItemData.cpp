/*
 * Works out an entry's footprint from its runtime's definition: one 2 wide and 3 high covers 3 by
 * 2 when the entry is rotated. Grids rely on this size for placing.
 */
#include "game/Inventory/InventoryItemData.h"

#include <algorithm>

namespace game {

int32_t InventoryItemData::Width() const {
  if (!itemRuntime || !itemRuntime->Data()) return 0;
  const auto& data = *itemRuntime->Data();
  return rotated ? data.height : data.width;
}

int32_t InventoryItemData::Height() const {
  if (!itemRuntime || !itemRuntime->Data()) return 0;
  const auto& data = *itemRuntime->Data();
  return rotated ? data.width : data.height;
}

int32_t InventoryItemData::PieceCount() const {
  if (itemRuntime && itemRuntime->Count() > 0) return itemRuntime->Count();
  return std::max(count, 1);
}

}  // namespace game
