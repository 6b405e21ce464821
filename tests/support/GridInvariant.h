#pragma once

#include <gtest/gtest.h>

namespace game {
class InventoryGridData;
class InventoryManager;
}  // namespace game

// Every listed entry covers exactly its footprint's cells (inside the grid), is listed once, and
// no cell points to an entry that is not listed there or whose footprint misses the cell.
::testing::AssertionResult GridInvariantHolds(const game::InventoryGridData& grid);

// The invariant for the bag and every warehouse page, and no runtime held by two entries anywhere.
::testing::AssertionResult InventoryInvariantHolds(const game::InventoryManager& manager);
