#pragma once

#include <cstdint>

namespace game {

// One cell of the battle grid: x is the column, y the row.
struct GridCell {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const GridCell&) const = default;
};

}  // namespace game
