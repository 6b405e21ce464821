/*
 * Checks that a grid's item list and its cells agree, and reports the first mismatch as a failed
 * assertion with its coordinates. The grid check runs both ways: from each listed entry to its
 * cells, then from each occupied cell back to the list. The inventory check applies it to the bag
 * and then the warehouse pages, carrying sets of grids and runtimes across them to catch sharing
 * between containers.
 */
#include "tests/support/GridInvariant.h"

#include <set>
#include <sstream>
#include <string>

#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryManager.h"

namespace {

std::string Cell(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The far edges are exclusive: an entry at (2, 1) of size 2x1 covers (2, 1) and (3, 1) but not (4,
// 1).
bool Covers(const game::InventoryItemData& entry, int x, int y) {
  return x >= entry.x && x < entry.x + entry.Width() && y >= entry.y &&
         y < entry.y + entry.Height();
}

}  // namespace

::testing::AssertionResult GridInvariantHolds(const game::InventoryGridData& grid) {
  // Holds addresses, so two distinct entries with equal contents are not taken for a duplicate.
  std::set<const game::InventoryItemData*> listed;
  for (const auto& entry : grid.Items()) {
    if (!entry) return ::testing::AssertionFailure() << "a listed entry is null";
    if (!listed.insert(entry.get()).second) {
      return ::testing::AssertionFailure() << "an entry is listed twice";
    }
    // A zero or negative size would make the cell loops below run zero times, and the entry would
    // pass without being in any cell.
    if (entry->Width() < 1 || entry->Height() < 1) {
      return ::testing::AssertionFailure()
             << "entry at " << Cell(entry->x, entry->y) << " has no footprint";
    }
    // Must come before the cell loops, which read ItemSlot at each position of the footprint.
    if (!grid.BoundaryCheck(entry->x, entry->y, entry->Width(), entry->Height())) {
      return ::testing::AssertionFailure()
             << "entry at " << Cell(entry->x, entry->y) << " size " << entry->Width() << "x"
             << entry->Height() << " leaves the " << grid.Width() << "x" << grid.Height()
             << " grid";
    }
    for (int y = entry->y; y < entry->y + entry->Height(); ++y) {
      for (int x = entry->x; x < entry->x + entry->Width(); ++x) {
        // This also catches overlaps: a cell points to one entry, so the other entry claiming it
        // fails here.
        if (grid.ItemSlot(x, y) != entry) {
          return ::testing::AssertionFailure()
                 << "cell " << Cell(x, y) << " does not point to the entry at "
                 << Cell(entry->x, entry->y);
        }
      }
    }
  }
  // The first pass looks only inside footprints; this one finds leftovers elsewhere, such as a
  // cell still pointing to an entry that was removed or moved away.
  for (int y = 0; y < grid.Height(); ++y) {
    for (int x = 0; x < grid.Width(); ++x) {
      const auto& cell = grid.ItemSlot(x, y);
      if (!cell) continue;
      if (!listed.count(cell.get())) {
        return ::testing::AssertionFailure() << "cell " << Cell(x, y) << " holds an unlisted entry";
      }
      if (!Covers(*cell, x, y)) {
        return ::testing::AssertionFailure() << "cell " << Cell(x, y) << " points to an entry at "
                                             << Cell(cell->x, cell->y) << " that does not cover it";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult InventoryInvariantHolds(const game::InventoryManager& manager) {
  // Both sets outlive the single check calls, so a runtime in the bag and again on a page is
  // caught.
  std::set<const game::ItemRuntime*> runtimes;
  std::set<const game::InventoryGridData*> grids;
  const auto check = [&](const std::shared_ptr<game::InventoryGridData>& grid,
                         const std::string& name) -> ::testing::AssertionResult {
    // An absent grid counts as valid, and returning here keeps two null pages from being reported
    // as the same object.
    if (!grid) return ::testing::AssertionSuccess();
    if (!grids.insert(grid.get()).second) {
      return ::testing::AssertionFailure() << name << " is the same grid object as another one";
    }
    // Runs before the loop below, which dereferences entries without a null test because this
    // check has already rejected null ones.
    if (auto result = GridInvariantHolds(*grid); !result) {
      return ::testing::AssertionFailure() << name << ": " << result.message();
    }
    for (const auto& entry : grid->Items()) {
      // Entries without a runtime are skipped, so several of them may coexist.
      if (entry->itemRuntime && !runtimes.insert(entry->itemRuntime.get()).second) {
        return ::testing::AssertionFailure()
               << name << " holds a runtime that another entry holds too";
      }
    }
    return ::testing::AssertionSuccess();
  };
  if (auto r = check(manager.BagInventoryData, "bag"); !r) return r;
  for (game::ItemType type : game::InventoryManager::WarehouseTypeOrder) {
    const auto& pages = manager.PagesOf(type);
    for (size_t i = 0; i < pages.size(); ++i) {
      const std::string name =
          "page " + std::to_string(i) + " of type " + std::to_string(static_cast<int>(type));
      if (auto r = check(pages[i], name); !r) return r;
    }
  }
  return ::testing::AssertionSuccess();
}
