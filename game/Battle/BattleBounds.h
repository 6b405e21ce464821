/*
 * Holds column and row limits and tests cells against them, x as the column and y as the row. The
 * default value covers the single cell (0, 0).
 */
#pragma once

#include <cstdint>

#include "game/Common/GridCell.h"

namespace game {

// An inclusive rectangle of grid cells.
struct BattleBounds {
  int32_t MinColumn = 0;
  int32_t MaxColumn = 0;
  int32_t MinRow = 0;
  int32_t MaxRow = 0;

  BattleBounds() = default;
  BattleBounds(int32_t minColumn, int32_t maxColumn, int32_t minRow, int32_t maxRow)
      : MinColumn(minColumn), MaxColumn(maxColumn), MinRow(minRow), MaxRow(maxRow) {}

  // No cell passes when a minimum exceeds its maximum.
  bool Contains(GridCell cell) const {
    return cell.x >= MinColumn && cell.x <= MaxColumn && cell.y >= MinRow && cell.y <= MaxRow;
  }
  bool operator==(const BattleBounds&) const = default;
};

}  // namespace game
