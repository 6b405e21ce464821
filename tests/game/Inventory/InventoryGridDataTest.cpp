/*
 * Exercises the inventory grid, which keeps a list of placed entries and a slot for each cell that
 * points to the entry covering it. Most tests build a grid from rows of text, place, move or
 * remove an entry, and then call ExpectConsistent to prove that list and cells still agree. An
 * entry and its item runtime each carry a rotation flag, and placement has to bring the two into
 * line. Failed operations must leave the grid as it was, and the error log is captured where a
 * refusal should be reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/Inventory/InventoryGridData.h"

namespace game {
namespace {

std::shared_ptr<ItemData> Def(int w, int h, std::string id = "item") {
  auto d = std::make_shared<ItemData>();
  d->itemID = std::move(id);
  d->width = w;
  d->height = h;
  return d;
}

// Rows from the top; '#' is a cell taken by a 1x1 blocker.
std::unique_ptr<InventoryGridData> GridFrom(const std::vector<std::string>& rows) {
  // The first row sets the width, so all rows must be equally long. An empty list gives a 0 x 0
  // grid.
  const int h = static_cast<int>(rows.size());
  const int w = h ? static_cast<int>(rows[0].size()) : 0;
  auto grid = std::make_unique<InventoryGridData>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (rows[y][x] != '#') continue;
      // Each blocker is an entry of its own, so the grid starts with as many entries as there are
      // marks.
      auto entry = std::make_shared<InventoryItemData>();
      entry->itemRuntime = std::make_shared<ItemRuntime>(Def(1, 1, "blocker"), 1);
      EXPECT_TRUE(grid->AddItemData(entry, x, y));
    }
  }
  return grid;
}

// Every cell is covered by at most one entry, and each listed entry covers exactly its footprint.
void ExpectConsistent(const InventoryGridData& grid) {
  int covered = 0;
  for (const auto& e : grid.Items()) {
    for (int j = 0; j < e->Height(); ++j) {
      for (int i = 0; i < e->Width(); ++i) {
        // If two entries overlapped, the shared cell could point to only one of them and this
        // check would fail for the other.
        EXPECT_EQ(grid.ItemSlot(e->x + i, e->y + j), e) << "cell " << e->x + i << "," << e->y + j;
      }
    }
    covered += e->Width() * e->Height();
  }
  // The second half of the check finds stale cells. With a 2 x 2 and a 1 x 1 entry covered is 5,
  // so a sixth filled cell means something was left behind.
  int nonEmpty = 0;
  for (int y = 0; y < grid.Height(); ++y)
    for (int x = 0; x < grid.Width(); ++x) nonEmpty += grid.ItemSlot(x, y) ? 1 : 0;
  EXPECT_EQ(nonEmpty, covered);
}

// One search on a prepared grid. The size is the definition's, before rotation, and an empty
// expected value means that the item does not fit.
struct PlacementCase {
  const char* name;
  std::vector<std::string> rows;
  int w, h;
  bool rotated;
  std::optional<GridCell> expected;
};

TEST(InventoryGridData, FirstFitPlacementIsRotationAware) {
  // Cells are tried from left to right within a row and rows from top to bottom. In the last case
  // (2,0) wins because columns 2 and 3 are free in rows 0 and 1. A 1x3 item turned on its side
  // needs three free cells in one row, which ".#.." lacks, so it lands in row 1.
  const std::vector<PlacementCase> cases = {
      {"empty grid takes top left", {"....", "....", "...."}, 2, 2, false, GridCell{0, 0}},
      {"full top row drops to next row",
       {"####", "....", "....", "...."},
       1,
       1,
       false,
       GridCell{0, 1}},
      {"leftmost free column in the top row wins", {"#.#.", "...."}, 1, 1, false, GridCell{1, 0}},
      {"topmost row wins over leftmost column", {"##..", "...."}, 2, 1, false, GridCell{2, 0}},
      {"1x3 rotated lies as 3x1", {"....", "....", "...."}, 1, 3, true, GridCell{0, 0}},
      {"1x3 rotated skips a row too narrow", {".#..", "....", "...."}, 1, 3, true, GridCell{0, 1}},
      {"1x3 unrotated fits the first column",
       {".#..", "....", "...."},
       1,
       3,
       false,
       GridCell{0, 0}},
      {"rotated item taller than the grid fits no more", {"...."}, 1, 3, false, std::nullopt},
      {"rotation makes a tall item fit a flat grid", {"...."}, 1, 3, true, GridCell{0, 0}},
      {"item wider than the grid", {"....", "...."}, 5, 1, false, std::nullopt},
      {"no gap big enough", {"#.#.", ".#.#"}, 2, 1, false, std::nullopt},
      {"full grid", {"##", "##"}, 1, 1, false, std::nullopt},
      {"2x2 takes the first free block",
       {"##..", "#...", "..#.", "...."},
       2,
       2,
       false,
       GridCell{2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto grid = GridFrom(c.rows);
    auto runtime = std::make_shared<ItemRuntime>(Def(c.w, c.h), 1);
    // The search reads the footprint from the runtime, so the rotation has to be set first.
    runtime->SetRotated(c.rotated);
    // Searching places nothing. The add below repeats the search and must reach the same cell.
    const auto spot = grid->FindSpaceForObject(runtime);
    EXPECT_EQ(spot, c.expected);
    const size_t before = grid->Items().size();
    EXPECT_EQ(grid->TryAddItem(runtime), c.expected.has_value());
    if (c.expected) {
      ASSERT_EQ(grid->Items().size(), before + 1);
      const auto& entry = grid->Items().back();
      EXPECT_EQ(entry->itemRuntime, runtime);
      // The new entry takes its rotation from the runtime, and the chosen cell is written back to
      // the runtime.
      EXPECT_EQ(entry->rotated, c.rotated);
      EXPECT_EQ(entry->count, 1);
      EXPECT_EQ(runtime->GridX(), c.expected->x);
      EXPECT_EQ(runtime->GridY(), c.expected->y);
      EXPECT_EQ(entry->Width(), c.rotated ? c.h : c.w);
    } else {
      EXPECT_EQ(grid->Items().size(), before);
    }
    ExpectConsistent(*grid);
  }
}

TEST(InventoryGridData, DefinitionSearchUsesUnrotatedSize) {
  auto grid = GridFrom({"....", "....", "...."});
  EXPECT_EQ(grid->FindSpaceForObject(Def(1, 3)), (GridCell{0, 0}));
  // Turned on its side it would fit the four columns, but a bare definition has no rotation and
  // the grid is only three high.
  EXPECT_EQ(grid->FindSpaceForObject(Def(1, 4)), std::nullopt);
  // The null pointers are typed so that each call picks its own overload.
  EXPECT_EQ(grid->FindSpaceForObject(std::shared_ptr<ItemData>()), std::nullopt);
  EXPECT_EQ(grid->FindSpaceForObject(std::shared_ptr<ItemRuntime>()), std::nullopt);
  EXPECT_FALSE(grid->TryAddItem(std::make_shared<ItemRuntime>(nullptr, 1)));
  EXPECT_TRUE(grid->TryAddItem(Def(2, 2)));
  EXPECT_EQ(grid->Items().back()->itemRuntime->Count(), 1);
}

TEST(InventoryGridData, FillingWithFirstFitNeverOverlaps) {
  InventoryGridData grid(5, 4);
  // Each row gives width, height and whether to rotate. Together the items need 22 cells and the
  // grid has 20, so at least one must be refused.
  const int sizes[][3] = {{2, 1, 0}, {1, 3, 1}, {2, 2, 0}, {1, 1, 0}, {3, 1, 0}, {1, 2, 1},
                          {1, 1, 0}, {2, 1, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
  int placed = 0;
  for (const auto& s : sizes) {
    auto runtime = std::make_shared<ItemRuntime>(Def(s[0], s[1]), 1);
    runtime->SetRotated(s[2] != 0);
    placed += grid.TryAddItem(runtime) ? 1 : 0;
    // Checked after each attempt, so the first placement that breaks the grid is the one reported.
    ExpectConsistent(grid);
  }
  EXPECT_EQ(static_cast<int>(grid.Items().size()), placed);
}

TEST(InventoryGridData, BoundaryCheckAndAvailability) {
  InventoryGridData grid(4, 3);
  // The arguments are x, y, width and height. Here 2 + 2 = 4 just fits the width, while starting
  // at 3 would need a fifth column.
  EXPECT_TRUE(grid.BoundaryCheck(2, 0, 2, 1));
  EXPECT_FALSE(grid.BoundaryCheck(3, 0, 2, 1));
  EXPECT_FALSE(grid.BoundaryCheck(-1, 0, 1, 1));
  EXPECT_FALSE(grid.BoundaryCheck(0, 2, 1, 2));
  EXPECT_FALSE(grid.BoundaryCheck(0, 0, 0x7fffffff, 1));
  // A width of zero covers no cells, so nothing can be in the way, even though the height exceeds
  // the grid.
  EXPECT_TRUE(grid.CheckAvailableSpace(0, 0, 0, 5));
  // Cells outside the grid are never free.
  EXPECT_FALSE(grid.CheckAvailableSpace(3, 0, 2, 1));
  EXPECT_FALSE(grid.CheckAvailableSpace(-1, -1, 1, 1));
  EXPECT_TRUE(grid.IsPositionValid(3, 2));
  EXPECT_FALSE(grid.IsPositionValid(4, 0));
  EXPECT_EQ(grid.ItemSlot(9, 9), nullptr);
  eng::LogCapture log;
  // A negative side becomes 0, which leaves a grid that can be searched but has no room.
  InventoryGridData negative(-3, 2);
  EXPECT_EQ(negative.Width(), 0);
  EXPECT_EQ(negative.FindSpace(1, 1), std::nullopt);
  InventoryGridData huge(2000000000, 2000000000);
  EXPECT_EQ(huge.Width(), InventoryGridData::kMaxSide);
  // One error for each badly sized grid, although both sides of the second one are out of range.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
}

TEST(InventoryGridData, AddItemDataRefusesOverlapAndOutOfBounds) {
  eng::LogCapture log;
  auto grid = GridFrom({"#...", "....", "...."});
  const auto blocker = grid->ItemSlot(0, 0);
  // The same entry is used for the refusals and for the final placement, so a refused attempt must
  // not leave it unusable.
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = std::make_shared<ItemRuntime>(Def(2, 2, "crate"), 1);

  EXPECT_FALSE(grid->AddItemData(entry, 0, 0));  // covers the blocker
  EXPECT_FALSE(grid->AddItemData(entry, 3, 0));  // leaves the grid
  EXPECT_FALSE(grid->AddItemData(nullptr, 0, 0));
  auto bare = std::make_shared<InventoryItemData>();
  EXPECT_FALSE(grid->AddItemData(bare, 1, 1));  // no definition, no footprint
  // Each of the four refusals logs exactly one error.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 4);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "crate"));
  EXPECT_EQ(grid->Items().size(), 1u);
  EXPECT_EQ(grid->ItemSlot(0, 0), blocker);
  ExpectConsistent(*grid);

  // The lowest right place for a 2 x 2 item in this grid: it covers columns 2 and 3 in rows 1 and
  // 2.
  EXPECT_TRUE(grid->AddItemData(entry, 2, 1));
  ExpectConsistent(*grid);
}

TEST(InventoryGridData, AddItemDataCopiesEntryRotationToRuntime) {
  InventoryGridData grid(4, 4);
  auto runtime = std::make_shared<ItemRuntime>(Def(1, 3), 1);
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = runtime;
  // Only the entry is rotated here while the runtime is still upright. On placement the entry's
  // flag wins.
  entry->rotated = true;
  ASSERT_TRUE(grid.AddItemData(entry, 1, 2));
  EXPECT_TRUE(runtime->Rotated());
  EXPECT_EQ(runtime->Width(), 3);
  EXPECT_EQ(runtime->Height(), 1);
  EXPECT_EQ(runtime->GridX(), 1);
  EXPECT_EQ(runtime->GridY(), 2);
  // Lying flat from (1,2), the item covers columns 1 to 3 of row 2 and nothing in row 3.
  EXPECT_EQ(grid.ItemSlot(3, 2), entry);
  EXPECT_EQ(grid.ItemSlot(1, 3), nullptr);
}

TEST(InventoryGridData, PlacingAListedEntryAgainMovesIt) {
  InventoryGridData grid(4, 2);
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = std::make_shared<ItemRuntime>(Def(2, 1), 1);
  ASSERT_TRUE(grid.AddItemData(entry, 0, 0));
  // The entry's old cells are released and it stays listed once. It now covers (1,1) and (2,1).
  ASSERT_TRUE(grid.AddItemData(entry, 1, 1));
  EXPECT_EQ(grid.Items().size(), 1u);
  EXPECT_EQ(grid.ItemSlot(0, 0), nullptr);
  EXPECT_EQ(grid.ItemSlot(2, 1), entry);
  ExpectConsistent(grid);
}

TEST(InventoryGridData, RemoveClearsOnlyTheEntrysCells) {
  auto grid = GridFrom({"#...", "....", "...."});
  const auto blocker = grid->ItemSlot(0, 0);
  auto runtime = std::make_shared<ItemRuntime>(Def(2, 2), 1);
  ASSERT_TRUE(grid->TryAddItem(runtime));
  const auto entry = grid->Items().back();

  auto stranger = std::make_shared<InventoryItemData>();
  // As large as the whole grid, so a removal that cleared cells by footprint without checking the
  // list would wipe everything.
  stranger->itemRuntime = std::make_shared<ItemRuntime>(Def(4, 3), 1);
  grid->RemoveItemData(stranger);  // not listed: nothing changes
  grid->RemoveItemData(nullptr);
  EXPECT_EQ(grid->Items().size(), 2u);
  ExpectConsistent(*grid);

  // A flag flipped while lying in the grid must not leave stale cells behind.
  entry->rotated = !entry->rotated;
  grid->RemoveItemData(entry);
  EXPECT_EQ(grid->Items().size(), 1u);
  // Removing the neighbour must not touch the blocker's cell.
  EXPECT_EQ(grid->ItemSlot(0, 0), blocker);
  ExpectConsistent(*grid);
  // The runtime may be placed again.
  EXPECT_TRUE(grid->TryAddItem(runtime));
}

TEST(ItemRuntime, CountAndRotation) {
  // A count below 1 is raised to 1, both here and in SetCount.
  ItemRuntime runtime(Def(1, 3), 0);
  EXPECT_EQ(runtime.Count(), 1);
  for (int bad : {0, -5}) {
    runtime.SetCount(bad);
    EXPECT_EQ(runtime.Count(), 1);
  }
  runtime.SetCount(7);
  EXPECT_EQ(runtime.Count(), 7);
  EXPECT_EQ(runtime.Width(), 1);
  runtime.Rotate();
  EXPECT_EQ(runtime.Width(), 3);
  EXPECT_EQ(runtime.Height(), 1);
  runtime.Rotate();
  // Rotating twice brings back the upright state.
  EXPECT_FALSE(runtime.Rotated());
  ItemRuntime empty(nullptr, 1);
  EXPECT_EQ(empty.Width(), 0);
}

TEST(InventoryItemData, PieceCountAndFootprintFollowTheEntry) {
  InventoryItemData entry;
  EXPECT_EQ(entry.PieceCount(), 1);
  entry.count = 4;
  EXPECT_EQ(entry.PieceCount(), 4);
  // Without a runtime the entry's own count is used, and anything below 1 counts as one piece.
  entry.count = -2;
  EXPECT_EQ(entry.PieceCount(), 1);
  entry.itemRuntime = std::make_shared<ItemRuntime>(Def(2, 1), 3);
  // Once a runtime is attached its count is taken and the entry's -2 no longer matters.
  EXPECT_EQ(entry.PieceCount(), 3);
  entry.itemRuntime->SetRotated(true);  // the entry's flag decides its footprint
  EXPECT_EQ(entry.Width(), 2);
  entry.rotated = true;
  EXPECT_EQ(entry.Width(), 1);
  EXPECT_EQ(entry.Height(), 2);
}

}  // namespace
}  // namespace game
