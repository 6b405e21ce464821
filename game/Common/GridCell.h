#pragma once

#include <cstdint>

namespace game {

// A cell of an integer grid: x counts columns, y rows (the battle grid counts rows upward,
// item grids from the top).
struct GridCell {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const GridCell&) const = default;
};

}  // namespace game
