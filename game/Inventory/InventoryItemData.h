#pragma once

#include <cstdint>
#include <memory>

#include "game/Items/ItemRuntime.h"

namespace game {

// One placed entry of a grid: one runtime at a top-left cell with its own rotation.
class InventoryItemData {
 public:
  std::shared_ptr<ItemRuntime> itemRuntime;
  int32_t count = 1;
  bool rotated = false;
  // Top-left cell: x counts columns from the left, y rows from the top.
  int32_t x = 0;
  int32_t y = 0;

  // Footprint for the entry's own rotation flag (not the runtime's); 0 without a definition.
  int32_t Width() const;
  int32_t Height() const;

  // The runtime's count when positive, otherwise the entry's own count; at least 1.
  int32_t PieceCount() const;
};

}  // namespace game
