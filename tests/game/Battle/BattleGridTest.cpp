#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/Transform.h"
#include "tests/game/Battle/BattleTestWorld.h"

namespace {

using battle_test::GridWorld;
using game::BattleGrid;
using game::BattleSide;
using game::GridCell;

// The approach choice made the slow, obvious way: one search per candidate cell, keeping the
// fewest steps, then the smallest row gap to the target, then the smallest column gap; full ties
// keep the earliest candidate in scan order. The reference for the single search.
std::vector<GridCell> PerCandidateReference(const BattleGrid& grid,
                                            const game::BattleUnitRuntime* mover,
                                            const game::BattleUnitRuntime* target, int range) {
  const auto gap = [](int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b); };
  const GridCell goal = target->GridPosition();
  std::vector<GridCell> best;
  for (const GridCell candidate : grid.FindAttackPositionCandidates(mover, target, range)) {
    std::vector<GridCell> path = grid.FindShortestPath(mover, mover->GridPosition(), {candidate});
    if (path.size() < 2) continue;
    bool better = best.empty() || path.size() < best.size();
    if (!best.empty() && path.size() == best.size()) {
      const GridCell b = best.back();
      const int64_t rowGap = gap(candidate.y, goal.y);
      const int64_t bestRowGap = gap(b.y, goal.y);
      better =
          rowGap != bestRowGap ? rowGap < bestRowGap : gap(candidate.x, goal.x) < gap(b.x, goal.x);
    }
    if (better) best = std::move(path);
  }
  return best;
}

// Board rows are written top (highest row) first; '.' free, '#' a standing unit, 'M' the mover,
// 'T' the target. Column 0 is the left of each line.
struct Board {
  std::vector<std::string> rows;
};

class BattleGridTest : public GridWorld {
 protected:
  // Search area = the board: visual bounds (0..w-1, 0..h-1), no padding.
  void Load(const Board& board) {
    const int h = static_cast<int>(board.rows.size());
    const int w = static_cast<int>(board.rows[0].size());
    settings.playerStartColumn = 0;
    settings.enemyStartColumn = w - 1;
    settings.playerStartRow = 0;
    settings.enemyStartRow = 0;
    settings.playerTeamSize = h;
    settings.enemyTeamSize = h;
    settings.gridSearchPadding = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const char ch = board.rows[static_cast<size_t>(h - 1 - r)][static_cast<size_t>(c)];
        if (ch == 'M') mover = AddUnit(BattleSide::Player, {c, r});
        if (ch == 'T') target = AddUnit(BattleSide::Enemy, {c, r});
        if (ch == '#') AddUnit(BattleSide::Enemy, {c, r});
      }
  }

  std::shared_ptr<game::BattleUnitRuntime> mover;
  std::shared_ptr<game::BattleUnitRuntime> target;
};

struct ApproachCase {
  const char* name;
  Board board;
  int range;
  std::vector<GridCell> expectedPath;  // empty: no path
};

TEST_F(BattleGridTest, ApproachPathTieBreaks) {
  const std::vector<ApproachCase> cases = {
      // Fewer steps wins over the target's row.
      {"fewer steps", {{"....", "M..T", "...."}}, 1, {{0, 1}, {1, 1}, {2, 1}}},
      // Equal steps: the cell in the target's row wins over one a row off, whatever the column.
      {"row beats column", {{".....", "M....", "....T"}}, 2, {{0, 1}, {1, 1}, {2, 1}, {2, 0}}},
      // (1,0) and (2,1) are both three steps away: the one in the target's row wins.
      {"row gap", {{"M..", "...", "..T"}}, 1, {{0, 2}, {1, 2}, {1, 1}, {1, 0}}},
      // Full tie (same steps, row gap and column gap): the first in column-major scan order.
      {"scan order", {{"...", "M#T", "..."}}, 1, {{0, 1}, {0, 0}, {1, 0}, {2, 0}}},
      // The same between columns: the left one wins, though the search meets the right first.
      {"scan order by column", {{"..M..", "..#..", "..T.."}}, 1, {{2, 2}, {1, 2}, {1, 1}, {1, 0}}},
      // Walls force a detour; the first free neighbour in +x, -x, +y, -y order is taken.
      {"detour", {{"....", "M#.T", "...."}}, 1, {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}}},
      // Every approach blocked.
      {"blocked", {{".#..", "M#.T", ".#.."}}, 1, {}},
      // Range 0: the target blocks its own cell, so nothing is a candidate.
      {"range zero", {{"M.T"}}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    units.clear();
    Load(c.board);
    BattleGrid grid(settings, units);
    EXPECT_EQ(grid.FindBestAttackApproachPath(mover.get(), target.get(), c.range), c.expectedPath);
    EXPECT_EQ(PerCandidateReference(grid, mover.get(), target.get(), c.range), c.expectedPath);
  }
}

TEST_F(BattleGridTest, SingleSearchMatchesOneSearchPerCandidateOnRandomBoards) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    units.clear();
    const int w = 4 + static_cast<int>(rng() % 4);
    const int h = 3 + static_cast<int>(rng() % 4);
    Board board;
    for (int r = 0; r < h; ++r) {
      std::string row;
      for (int c = 0; c < w; ++c) row += (rng() % 4 == 0) ? '#' : '.';
      board.rows.push_back(row);
    }
    board.rows[rng() % h][0] = 'M';
    board.rows[rng() % h][static_cast<size_t>(w - 1)] = 'T';
    Load(board);
    settings.gridSearchPadding = static_cast<int>(rng() % 2);
    // Now and then the mover stands just left of the area, as a summon placed past it may.
    if (round % 4 == 3)
      mover->SetGridPosition({-1 - settings.gridSearchPadding, static_cast<int>(rng() % h)});
    BattleGrid grid(settings, units);
    const int range = static_cast<int>(rng() % 4);
    ASSERT_EQ(grid.FindBestAttackApproachPath(mover.get(), target.get(), range),
              PerCandidateReference(grid, mover.get(), target.get(), range))
        << "round " << round;
  }
}

// One grid asked again and again while units step about and fall, as in a battle: a kept answer
// must never outlive the layout it was found on.
TEST_F(BattleGridTest, OneGridFollowsUnitsThatMoveAndFall) {
  std::mt19937 rng(11);
  Load({{"..#...", "M.#.#T", "..#...", "....#."}});
  BattleGrid grid(settings, units);
  const auto randomCell = [&] {
    return GridCell{static_cast<int>(rng() % 6), static_cast<int>(rng() % 4)};
  };
  for (int round = 0; round < 300; ++round) {
    const auto& unit = units[rng() % units.size()];
    switch (rng() % 6) {
      case 0:
        if (unit != mover && unit != target && unit->IsAlive()) Kill(unit, rng() % 2 == 0);
        break;
      case 1:
        if (!unit->IsAlive())  // the dissolve ends and frees the cell
          dynamic_cast<battle_test::TestUnit*>(unit->Character())->dissolving = false;
        break;
      case 2:
      case 3:
        unit->SetGridPosition(randomCell());
        break;
      default:
        break;  // the same question again
    }
    const int range = 1 + static_cast<int>(rng() % 3);
    ASSERT_EQ(grid.FindBestAttackApproachPath(mover.get(), target.get(), range),
              PerCandidateReference(grid, mover.get(), target.get(), range))
        << "round " << round;
  }
}

// Units asking about one another on a wider field while others step about and fall, near the
// paths and far from them, as in a large battle: every answer, kept or new, is the one a fresh
// search finds.
TEST_F(BattleGridTest, AnswersStayThoseOfAFreshSearchWhileOthersMoveNearAndFar) {
  std::mt19937 rng(23);
  constexpr int kWidth = 16;
  constexpr int kHeight = 10;
  Board board;
  for (int r = 0; r < kHeight; ++r) {
    std::string row;
    for (int c = 0; c < kWidth; ++c) row += (rng() % 5 == 0) ? '#' : '.';
    board.rows.push_back(row);
  }
  board.rows[4][0] = 'M';
  board.rows[5][kWidth - 1] = 'T';
  Load(board);
  ASSERT_GE(units.size(), 12u);
  BattleGrid grid(settings, units);
  for (int round = 0; round < 300; ++round) {
    const auto& other = units[rng() % units.size()];
    switch (rng() % 8) {
      case 0:
        if (other->IsAlive()) Kill(other, rng() % 2 == 0);
        break;
      case 1:
        if (!other->IsAlive())
          dynamic_cast<battle_test::TestUnit*>(other->Character())->dissolving = false;
        break;
      case 2:
      case 3:
        other->SetGridPosition(
            {static_cast<int>(rng() % kWidth), static_cast<int>(rng() % kHeight)});
        break;
      default:
        break;
    }
    // A few askers and aims, so the same questions come back between changes.
    for (int ask = 0; ask < 3; ++ask) {
      const auto& asker = units[rng() % 6];
      const auto& aim = units[6 + rng() % 6];
      const int range = 1 + static_cast<int>(rng() % 3);
      ASSERT_EQ(grid.FindBestAttackApproachPath(asker.get(), aim.get(), range),
                PerCandidateReference(grid, asker.get(), aim.get(), range))
          << "round " << round << " ask " << ask;
    }
  }
}

TEST_F(BattleGridTest, DistancesAndRanges) {
  auto a = AddUnit(BattleSide::Player, {0, 0});
  auto b = AddUnit(BattleSide::Enemy, {3, -2});
  EXPECT_EQ(BattleGrid::GetGridDistance(a.get(), b.get()), 5);
  EXPECT_EQ(BattleGrid::GetGridDistance(a.get(), nullptr), 2147483647);
  EXPECT_FALSE(BattleGrid::IsTargetInRange(a.get(), nullptr, 1000));
  EXPECT_TRUE(BattleGrid::IsTargetInRange(a.get(), b.get(), 5));
  EXPECT_FALSE(BattleGrid::IsTargetInRange(a.get(), b.get(), 4));
  // A negative range counts as 0: only the own cell.
  EXPECT_TRUE(BattleGrid::IsTargetInRange(a.get(), a.get(), -3));
  EXPECT_FALSE(BattleGrid::IsTargetInRange(a.get(), b.get(), -3));
}

TEST_F(BattleGridTest, DissolvingCorpseHoldsItsCellUntilTheDissolveEnds) {
  Load({{"M.#T"}});
  auto corpse = units[1]->GridPosition() == GridCell{2, 0} ? units[1] : units[2];
  BattleGrid grid(settings, units);
  Kill(corpse, true);
  EXPECT_FALSE(grid.IsCellEnterable({2, 0}, mover.get()));
  dynamic_cast<battle_test::TestUnit*>(corpse->Character())->dissolving = false;
  EXPECT_TRUE(grid.IsCellEnterable({2, 0}, mover.get()));
  // The mover ignores itself; cells outside the search area are never enterable.
  EXPECT_TRUE(grid.IsCellEnterable(mover->GridPosition(), mover.get()));
  EXPECT_FALSE(grid.IsCellEnterable({-1, 0}, mover.get()));
}

TEST_F(BattleGridTest, StepLimitedMoveTakesTheCellAtOnce) {
  Load({{"M.....T"}});
  BattleGrid grid(settings, units);
  int32_t steps = 0;
  std::vector<GridCell> path;
  // MoveRange 2 along a 6-cell path: the third cell, a 3-cell movement path.
  ASSERT_TRUE(grid.PlanMoveTowardsRange(mover.get(), target.get(), 1, steps, path));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(mover->GridPosition(), (GridCell{2, 0}));
  EXPECT_EQ(path, (std::vector<GridCell>{{0, 0}, {1, 0}, {2, 0}}));
  // A second unit planning in the same frame sees that cell as taken.
  EXPECT_TRUE(grid.IsCellOccupied({2, 0}, target.get()));

  // A mover with no way through keeps its cell and reports false.
  units.clear();
  Load({{".#..", "M#.T", ".#.."}});
  BattleGrid blocked(settings, units);
  EXPECT_FALSE(blocked.PlanMoveTowardsRange(mover.get(), target.get(), 1, steps, path));
  EXPECT_EQ(mover->GridPosition(), (GridCell{0, 1}));
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(path.empty());
}

TEST_F(BattleGridTest, UnitOutsideTheSearchAreaCanStepBackIn) {
  Load({{"...T", "...."}});
  mover = AddUnit(BattleSide::Player, {0, 2});  // one row above the area
  BattleGrid grid(settings, units);
  const auto path = grid.FindBestAttackApproachPath(mover.get(), target.get(), 1);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), (GridCell{0, 2}));
  EXPECT_EQ(path[1], (GridCell{0, 1}));
}

TEST_F(BattleGridTest, BoundsPlacementAndWorldPositions) {
  settings.playerStartColumn = 0;
  settings.enemyStartColumn = 4;
  settings.playerStartRow = 1;
  settings.enemyStartRow = 0;
  settings.playerTeamSize = 4;
  settings.enemyTeamSize = 6;
  settings.gridSearchPadding = -3;
  BattleGrid grid(settings, units);
  EXPECT_EQ(grid.GetVisualBounds(), (game::BattleBounds(0, 4, 0, 5)));
  EXPECT_EQ(grid.GetSearchBounds(), grid.GetVisualBounds());
  settings.gridSearchPadding = 2;
  EXPECT_EQ(grid.GetSearchBounds(), (game::BattleBounds(-2, 6, -2, 7)));
  EXPECT_EQ(grid.BuildInitialGridPosition(BattleSide::Player, 2), (GridCell{0, 3}));
  EXPECT_EQ(grid.BuildInitialGridPosition(BattleSide::Enemy, -1), (GridCell{4, 0}));

  // Columns run along the origin's right axis, rows along its up axis, centred on it.
  auto& origin = GetScene().CreateObject("Origin");
  origin.GetTransform().SetPosition({10.0f, 5.0f, 0.0f});
  origin.GetTransform().SetEulerZ(90.0f);
  const eng::Vector3 p = grid.GridToWorld(origin.GetTransform(), {4, 0});
  // Centre column 2, centre row 2.5: a = 1.8 * 2 along right (0, 1), b = 1.8 * -2.5 along up (-1,
  // 0).
  EXPECT_NEAR(p.x, 10.0f + 4.5f, 1e-4f);
  EXPECT_NEAR(p.y, 5.0f + 3.6f, 1e-4f);
}

TEST_F(BattleGridTest, SummonsReuseFreedRowsAndNeverShareACell) {
  settings.playerStartColumn = 0;
  settings.enemyStartColumn = 3;
  settings.playerTeamSize = 2;
  settings.enemyTeamSize = 2;
  auto p0 = AddUnit(BattleSide::Player, {0, 0});
  auto p1 = AddUnit(BattleSide::Player, {0, 1});
  BattleGrid grid(settings, units);
  game::BattleUnitList party{p0, p1};
  EXPECT_EQ(grid.GetNextSummonGridPosition(BattleSide::Player, party), (GridCell{0, 2}));

  auto summon = AddUnit(BattleSide::Player, {0, 2});
  party.push_back(summon);
  EXPECT_EQ(grid.GetNextSummonGridPosition(BattleSide::Player, party), (GridCell{0, 3}));
  // A fallen summon frees its row for the next one.
  Kill(summon, false);
  EXPECT_EQ(grid.GetNextSummonGridPosition(BattleSide::Player, party), (GridCell{0, 2}));
  // An enemy that walked onto that cell pushes the summon one row further.
  AddUnit(BattleSide::Enemy, {0, 2});
  EXPECT_EQ(grid.GetNextSummonGridPosition(BattleSide::Player, party), (GridCell{0, 3}));
  // A side with no standing unit starts at its start row.
  EXPECT_EQ(grid.GetNextSummonGridPosition(BattleSide::Enemy, {}), (GridCell{3, 0}));
}

}  // namespace
