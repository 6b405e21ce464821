#pragma once

#include <cstdint>

namespace game {

// Where a double-tapped bag item goes.
enum class BagDoubleClickTargetMode : int32_t {
  // To the first warehouse page of its type with room.
  Warehouse = 0,
  // To the screen's primary grid (or the override grid); a double tap there sends it back.
  PrimaryGrid = 1,
  Disabled = 2,
};

}  // namespace game
