#include "game/Battle/BattleGrid.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <deque>
#include <limits>

#include "engine/core/Transform.h"

namespace game {

namespace {

constexpr int32_t kUnvisited = -1;
constexpr int32_t kFromStart = -2;

// Cell states of the approach search.
constexpr uint8_t kOpen = 0;
constexpr uint8_t kCandidate = 1;  // open and within range of the target
constexpr uint8_t kClosed = 2;     // blocked, outside the area, or already reached

int64_t Gap(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b); }
int64_t Distance(GridCell a, GridCell b) { return Gap(a.x, b.x) + Gap(a.y, b.y); }

struct Area {
  BattleBounds bounds;
  int32_t width = 0;
  int32_t height = 0;

  explicit Area(const BattleBounds& b)
      : bounds(b),
        width(std::max(b.MaxColumn - b.MinColumn + 1, 0)),
        height(std::max(b.MaxRow - b.MinRow + 1, 0)) {}
  size_t Size() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  int32_t Index(GridCell c) const {
    return (c.x - bounds.MinColumn) * height + (c.y - bounds.MinRow);
  }
  GridCell Cell(int32_t index) const {
    return {bounds.MinColumn + index / height, bounds.MinRow + index % height};
  }

  // The approach search's layout: the area column by column inside a closed ring one cell wide,
  // so a neighbour is one index step away (a row is 1, a column is Stride()).
  int32_t Stride() const { return height + 2; }
  size_t PaddedSize() const {
    return static_cast<size_t>(width + 2) * static_cast<size_t>(Stride());
  }
  int32_t PaddedIndex(GridCell c) const {
    return (c.x - bounds.MinColumn + 1) * Stride() + (c.y - bounds.MinRow + 1);
  }
  GridCell PaddedCell(int32_t index) const {
    return {bounds.MinColumn + index / Stride() - 1, bounds.MinRow + index % Stride() - 1};
  }
};

}  // namespace

BattleBounds BattleGrid::GetVisualBounds() const {
  const auto& s = settings_;
  return BattleBounds(std::min(s.playerStartColumn, s.enemyStartColumn),
                      std::max(s.playerStartColumn, s.enemyStartColumn),
                      std::min(s.playerStartRow, s.enemyStartRow),
                      std::max(s.playerStartRow + std::max(s.playerTeamSize - 1, 0),
                               s.enemyStartRow + std::max(s.enemyTeamSize - 1, 0)));
}

BattleBounds BattleGrid::GetSearchBounds() const {
  const BattleBounds v = GetVisualBounds();
  const int32_t p = std::max(settings_.gridSearchPadding, 0);
  return BattleBounds(v.MinColumn - p, v.MaxColumn + p, v.MinRow - p, v.MaxRow + p);
}

int32_t BattleGrid::GetGridDistance(const BattleUnitRuntime* source,
                                    const BattleUnitRuntime* target) {
  if (!source || !target) return kNoDistance;
  return GetGridDistance(source->GridPosition(), target->GridPosition());
}

int32_t BattleGrid::GetGridDistance(GridCell a, GridCell b) {
  return static_cast<int32_t>(std::min<int64_t>(Distance(a, b), kNoDistance));
}

bool BattleGrid::IsTargetInRange(const BattleUnitRuntime* actor, const BattleUnitRuntime* target,
                                 int32_t range) {
  if (!actor || !target) return false;
  return GetGridDistance(actor, target) <= std::max(range, 0);
}

GridCell BattleGrid::BuildInitialGridPosition(BattleSide side, int32_t index) const {
  const bool player = side == BattleSide::Player;
  return {player ? settings_.playerStartColumn : settings_.enemyStartColumn,
          (player ? settings_.playerStartRow : settings_.enemyStartRow) + std::max(index, 0)};
}

GridCell BattleGrid::GetNextSummonGridPosition(BattleSide side,
                                               const BattleUnitList& sideUnits) const {
  const bool player = side == BattleSide::Player;
  const int32_t column = player ? settings_.playerStartColumn : settings_.enemyStartColumn;
  int32_t highest = (player ? settings_.playerStartRow : settings_.enemyStartRow) - 1;
  // Only units still holding their cell count, so the rows of fallen summons are reused
  // instead of stacking new ones ever further off the field.
  for (const auto& unit : sideUnits)
    if (unit && unit->BlocksCell()) highest = std::max(highest, unit->GridPosition().y);
  GridCell cell{column, highest + 1};
  while (IsCellOccupied(cell, nullptr)) ++cell.y;
  return cell;
}

bool BattleGrid::IsCellWithinBounds(GridCell cell) const {
  return GetSearchBounds().Contains(cell);
}

bool BattleGrid::IsCellOccupied(GridCell cell, const BattleUnitRuntime* ignore) const {
  for (const auto& unit : allUnits_) {
    if (!unit || unit.get() == ignore) continue;
    if (unit->GridPosition() == cell && unit->BlocksCell()) return true;
  }
  return false;
}

bool BattleGrid::IsCellEnterable(GridCell cell, const BattleUnitRuntime* mover) const {
  return IsCellWithinBounds(cell) && !IsCellOccupied(cell, mover);
}

std::array<GridCell, 4> BattleGrid::GetNeighborCells(GridCell c) {
  return {GridCell{c.x + 1, c.y}, GridCell{c.x - 1, c.y}, GridCell{c.x, c.y + 1},
          GridCell{c.x, c.y - 1}};
}

std::vector<GridCell> BattleGrid::FindAttackPositionCandidates(const BattleUnitRuntime* mover,
                                                               const BattleUnitRuntime* target,
                                                               int32_t desiredRange) const {
  std::vector<GridCell> candidates;
  if (!mover || !target) return candidates;
  const BattleBounds b = GetSearchBounds();
  const int32_t range = std::max(desiredRange, 0);
  for (int32_t x = b.MinColumn; x <= b.MaxColumn; ++x)
    for (int32_t y = b.MinRow; y <= b.MaxRow; ++y) {
      const GridCell cell{x, y};
      if (IsCellEnterable(cell, mover) && GetGridDistance(cell, target->GridPosition()) <= range)
        candidates.push_back(cell);
    }
  return candidates;
}

std::vector<GridCell> BattleGrid::ReconstructPath(const std::vector<int32_t>& parents,
                                                  const BattleBounds& bounds, GridCell start,
                                                  GridCell goal) {
  const Area area(bounds);
  std::vector<GridCell> path;
  GridCell cell = goal;
  path.push_back(cell);
  while (!(cell == start)) {
    if (!area.bounds.Contains(cell)) break;
    const int32_t parent = parents[static_cast<size_t>(area.Index(cell))];
    if (parent == kFromStart) {
      cell = start;
    } else if (parent >= 0) {
      cell = area.Cell(parent);
    } else {
      break;
    }
    path.push_back(cell);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<GridCell> BattleGrid::FindShortestPath(const BattleUnitRuntime* mover, GridCell start,
                                                   const std::vector<GridCell>& goalCells) const {
  if (goalCells.empty()) return {};
  const BattleBounds bounds = GetSearchBounds();
  const Area area(bounds);
  std::vector<int32_t> parents(area.Size(), kUnvisited);
  const auto isGoal = [&](GridCell c) {
    return std::find(goalCells.begin(), goalCells.end(), c) != goalCells.end();
  };
  // The start is marked visited without an enterability test; outside the area it can never be
  // reached again anyway.
  if (bounds.Contains(start)) parents[static_cast<size_t>(area.Index(start))] = kFromStart;
  std::deque<GridCell> queue{start};
  while (!queue.empty()) {
    const GridCell current = queue.front();
    queue.pop_front();
    if (isGoal(current)) return ReconstructPath(parents, bounds, start, current);
    const int32_t currentIndex = current == start ? kFromStart : area.Index(current);
    for (const GridCell next : GetNeighborCells(current)) {
      if (!bounds.Contains(next)) continue;
      int32_t& slot = parents[static_cast<size_t>(area.Index(next))];
      if (slot != kUnvisited || !IsCellEnterable(next, mover)) continue;
      slot = currentIndex;
      queue.push_back(next);
    }
  }
  return {};
}

bool BattleGrid::Precedes(GridCell candidate, GridCell target, GridCell best) {
  const int64_t rowGap = Gap(candidate.y, target.y);
  const int64_t bestRowGap = Gap(best.y, target.y);
  if (rowGap != bestRowGap) return rowGap < bestRowGap;
  const int64_t columnGap = Gap(candidate.x, target.x);
  const int64_t bestColumnGap = Gap(best.x, target.x);
  if (columnGap != bestColumnGap) return columnGap < bestColumnGap;
  // Scan order: columns ascending, rows ascending within a column.
  return candidate.x != best.x ? candidate.x < best.x : candidate.y < best.y;
}

std::vector<GridCell> BattleGrid::FindBestAttackApproachPath(const BattleUnitRuntime* mover,
                                                             const BattleUnitRuntime* target,
                                                             int32_t desiredRange) const {
  if (!mover || !target) return {};
  const BattleBounds bounds = GetSearchBounds();
  const Area area(bounds);
  if (area.Size() == 0) return {};
  const GridCell start = mover->GridPosition();
  const GridCell goal = target->GridPosition();
  const int32_t range = std::max(desiredRange, 0);

  const int32_t stride = area.Stride();
  const size_t padded = area.PaddedSize();
  // Nobody moves while the search runs, so the blocked cells are read once. The mover's own cell
  // is blocked like the others: the search closes its start anyway and never counts it as a
  // candidate, so the layout does not depend on who asks.
  // Inside the area when the offsets, taken unsigned, fall within its (non-empty) extent.
  const uint64_t columnSpan = static_cast<uint64_t>(area.width - 1);
  const uint64_t rowSpan = static_cast<uint64_t>(area.height - 1);
  std::vector<int32_t>& blocked = blockedCells_;
  blocked.resize(allUnits_.size());
  {
    // Asked at every approach: locals the unit's view calls cannot touch stay in registers.
    int32_t* const out = blocked.data();
    const int64_t minColumn = bounds.MinColumn;
    const int64_t minRow = bounds.MinRow;
    const int64_t columnStride = stride;
    size_t blockedCount = 0;
    for (const auto& unit : allUnits_) {
      if (!unit || !unit->BlocksCell()) continue;
      const GridCell c = unit->GridPosition();
      const uint64_t column = static_cast<uint64_t>(int64_t{c.x} - minColumn);
      const uint64_t row = static_cast<uint64_t>(int64_t{c.y} - minRow);
      if (column <= columnSpan && row <= rowSpan)
        out[blockedCount++] = static_cast<int32_t>(
            (static_cast<int64_t>(column) + 1) * columnStride + static_cast<int64_t>(row) + 1);
    }
    blocked.resize(blockedCount);
  }

  // The ring ends the walk at the edge without a bounds test.
  std::vector<uint8_t>& cells = searchCells_;
  const auto buildLayout = [&] {
    cells.assign(padded, kOpen);
    std::fill_n(cells.begin(), stride, kClosed);
    std::fill_n(cells.end() - stride, stride, kClosed);
    for (size_t i = static_cast<size_t>(stride); i < padded; i += static_cast<size_t>(stride)) {
      cells[i - 1] = kClosed;
      cells[i] = kClosed;
    }
    for (const int32_t index : blocked) cells[static_cast<size_t>(index)] = kClosed;
  };

  // Units that cannot get closer ask the same question action after action while nobody moves:
  // the answers are kept while the layout of blocked cells stays the same. The same blocked cells
  // in the same order make the same layout, which then needs no building to be compared. When
  // cells do change, an answer whose search read none of them would be found again as it is.
  bool layoutBuilt = false;
  if (!memoValid_ || !(memoBounds_ == bounds) || memoBlocked_ != blocked) {
    buildLayout();
    layoutBuilt = true;
    if (!memoValid_ || !(memoBounds_ == bounds)) {
      memo_.clear();
    } else {
      // Only the cells of units can change; the ring stays closed.
      std::vector<GridCell>& changed = changedCells_;
      changed.clear();
      for (const int32_t index : memoBlocked_)
        if (cells[static_cast<size_t>(index)] != kClosed) changed.push_back(area.PaddedCell(index));
      for (const int32_t index : blocked)
        if (memoLayout_[static_cast<size_t>(index)] != kClosed)
          changed.push_back(area.PaddedCell(index));
      if (!changed.empty())
        std::erase_if(memo_, [&](const ApproachAnswer& answer) {
          return std::any_of(changed.begin(), changed.end(), [&](GridCell c) {
            return Distance(c, answer.start) <= answer.reach ||
                   Distance(c, answer.goal) <= answer.range;
          });
        });
    }
    memoValid_ = true;
    memoBounds_ = bounds;
    memoLayout_ = cells;
    memoBlocked_ = blocked;
  }
  // A cell as one number: each kept answer is then two compares of a word.
  const auto key = [](GridCell c) { return std::bit_cast<uint64_t>(c); };
  for (const ApproachAnswer& answer : memo_)
    if (key(answer.start) == key(start) && key(answer.goal) == key(goal) && answer.range == range)
      return answer.path;
  if (!layoutBuilt) buildLayout();
  int64_t reach = 0;
  std::vector<GridCell> path = SearchApproach(start, goal, range, bounds, reach);
  // Kept answers can outlive many changes: when full, the oldest makes room.
  if (memo_.size() >= kMaxApproachAnswers) memo_.erase(memo_.begin());
  memo_.push_back({start, goal, range, reach, path});
  return path;
}

std::vector<GridCell> BattleGrid::SearchApproach(GridCell start, GridCell goal, int32_t range,
                                                 const BattleBounds& bounds, int64_t& reach) const {
  const Area area(bounds);
  const int32_t stride = area.Stride();
  const size_t padded = area.PaddedSize();
  const auto at = [&](GridCell c) { return area.PaddedIndex(c); };
  const auto cellAt = [&](int32_t index) { return area.PaddedCell(index); };
  std::vector<uint8_t>& cells = searchCells_;

  // Every candidate lies within range of the target; when none is free, no search can end.
  bool anyFree = false;
  const int64_t x0 = std::max<int64_t>(bounds.MinColumn, int64_t(goal.x) - range);
  const int64_t x1 = std::min<int64_t>(bounds.MaxColumn, int64_t(goal.x) + range);
  for (int64_t x = x0; x <= x1; ++x) {
    const int64_t rowReach = range - Gap(static_cast<int32_t>(x), goal.x);
    const int64_t y0 = std::max<int64_t>(bounds.MinRow, int64_t(goal.y) - rowReach);
    const int64_t y1 = std::min<int64_t>(bounds.MaxRow, int64_t(goal.y) + rowReach);
    for (int64_t y = y0; y <= y1; ++y) {
      const GridCell cell{static_cast<int32_t>(x), static_cast<int32_t>(y)};
      uint8_t& state = cells[static_cast<size_t>(at(cell))];
      if (state == kClosed) continue;
      state = kCandidate;
      anyFree = anyFree || !(cell == start);
    }
  }
  // The cells read: those within range of the target, then those the walk looks at, never
  // farther from the start than the steps of the path it ends with.
  if (!anyFree) {
    reach = -1;
    return {};
  }

  // Breadth-first, one step count at a time. The best candidate has the fewest steps, so the
  // search ends with the first step count that reaches any: further cells cannot win. Parents
  // are read only along the path found, whose cells this search wrote, so they are not reset.
  std::vector<int32_t>& parents = searchParents_;
  if (parents.size() < padded) parents.resize(padded);
  std::vector<int32_t>& queue = searchQueue_;
  if (queue.size() < padded) queue.resize(padded);
  int32_t* const q = queue.data();
  // Plain pointers: a byte store may alias anything, so through the vectors every visit would
  // load their data pointers again.
  uint8_t* const states = cells.data();
  int32_t* const parentOf = parents.data();
  size_t tail = 0;
  bool haveBest = false;
  GridCell bestCell{};
  const auto visit = [&](int32_t next, int32_t from) {
    uint8_t& state = states[next];
    if (state == kClosed) return;
    const bool candidate = state == kCandidate;
    state = kClosed;
    parentOf[next] = from;
    q[tail++] = next;
    if (candidate) {
      const GridCell cell = cellAt(next);
      if (!haveBest || Precedes(cell, goal, bestCell)) {
        haveBest = true;
        bestCell = cell;
      }
    }
  };
  // The start may stand outside the area (a summon placed past it); its neighbours inside count.
  if (bounds.Contains(start)) cells[static_cast<size_t>(at(start))] = kClosed;
  for (const GridCell next : GetNeighborCells(start))
    if (bounds.Contains(next)) visit(at(next), kFromStart);
  size_t levelEnd = 0;
  for (size_t head = 0; head < tail; ++head) {
    if (head == levelEnd) {
      if (haveBest) break;
      levelEnd = tail;
    }
    // In neighbour order: +x, -x, +y, -y.
    const int32_t current = q[head];
    visit(current + stride, current);
    visit(current - stride, current);
    visit(current + 1, current);
    visit(current - 1, current);
  }
  if (!haveBest) {
    reach = std::numeric_limits<int64_t>::max();  // the whole reachable field
    return {};
  }

  std::vector<GridCell> path;
  for (int32_t index = at(bestCell); index != kFromStart;
       index = parents[static_cast<size_t>(index)])
    path.push_back(cellAt(index));
  path.push_back(start);
  std::reverse(path.begin(), path.end());
  reach = static_cast<int64_t>(path.size()) - 1;
  return path;
}

bool BattleGrid::PlanMoveTowardsRange(BattleUnitRuntime* mover, const BattleUnitRuntime* target,
                                      int32_t desiredRange, int32_t& movedSteps,
                                      std::vector<GridCell>& movementPath) const {
  movedSteps = 0;
  movementPath.clear();
  if (!mover || !target || !mover->IsAlive() || !target->IsAlive()) return false;
  const int32_t moveRange = mover->MoveRange();
  if (moveRange <= 0) return false;
  std::vector<GridCell> path = FindBestAttackApproachPath(mover, target, desiredRange);
  if (path.size() < 2) return false;
  const auto steps = std::min<size_t>(static_cast<size_t>(moveRange), path.size() - 1);
  movementPath.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(steps + 1));
  mover->SetGridPosition(path[steps]);
  movedSteps = static_cast<int32_t>(steps);
  return true;
}

eng::Vector3 BattleGrid::GridToWorld(const eng::Transform& origin, GridCell cell) const {
  const BattleBounds v = GetVisualBounds();
  const float centreColumn = static_cast<float>(v.MinColumn + v.MaxColumn) * 0.5f;
  const float centreRow = static_cast<float>(v.MinRow + v.MaxRow) * 0.5f;
  const float a = settings_.gridCellSize.x * (static_cast<float>(cell.x) - centreColumn);
  const float b = settings_.gridCellSize.y * (static_cast<float>(cell.y) - centreRow);
  return origin.Position() + origin.Right() * a + origin.Up() * b;
}

}  // namespace game
