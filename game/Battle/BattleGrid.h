#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "game/Battle/BattleBounds.h"
#include "game/Battle/BattleSettings.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Common/GridCell.h"

namespace eng {
class Transform;
}

namespace game {

// The battle's unbounded integer grid: no stored cells, a cell is blocked by the units standing
// on it. Placement, distances and breadth-first approach paths over the free cells of the search
// area. Reads the battle's settings and its list of all units, both owned by the battle.
class BattleGrid {
 public:
  static constexpr int32_t kNoDistance = 2147483647;

  BattleGrid(const BattleSettings& settings, const BattleUnitList& allUnits)
      : settings_(settings), allUnits_(allUnits) {}

  BattleBounds GetVisualBounds() const;
  BattleBounds GetSearchBounds() const;

  static int32_t GetGridDistance(const BattleUnitRuntime* source, const BattleUnitRuntime* target);
  static int32_t GetGridDistance(GridCell a, GridCell b);
  static bool IsTargetInRange(const BattleUnitRuntime* actor, const BattleUnitRuntime* target,
                              int32_t range);

  GridCell BuildInitialGridPosition(BattleSide side, int32_t index) const;
  // Below the side's highest standing unit in its start column, skipping cells that a unit
  // already holds.
  GridCell GetNextSummonGridPosition(BattleSide side, const BattleUnitList& sideUnits) const;

  bool IsCellWithinBounds(GridCell cell) const;
  bool IsCellOccupied(GridCell cell, const BattleUnitRuntime* ignore) const;
  bool IsCellEnterable(GridCell cell, const BattleUnitRuntime* mover) const;
  // In this order: +x, -x, +y, -y.
  static std::array<GridCell, 4> GetNeighborCells(GridCell cell);

  // Enterable cells within range of the target, scanned column by column, rows ascending.
  std::vector<GridCell> FindAttackPositionCandidates(const BattleUnitRuntime* mover,
                                                     const BattleUnitRuntime* target,
                                                     int32_t desiredRange) const;
  // Breadth-first path from start to the first goal reached, both ends included; empty when
  // none.
  std::vector<GridCell> FindShortestPath(const BattleUnitRuntime* mover, GridCell start,
                                         const std::vector<GridCell>& goalCells) const;
  // The path to the candidate with the fewest steps, then the smallest row gap to the target,
  // then the smallest column gap, then the earliest in scan order. One search from the mover
  // gives the same parent links as one search per candidate (same start, same neighbour order),
  // so the chosen paths are the same.
  std::vector<GridCell> FindBestAttackApproachPath(const BattleUnitRuntime* mover,
                                                   const BattleUnitRuntime* target,
                                                   int32_t desiredRange) const;
  // The step-limited approach: sets the mover's cell to the destination at once. False when no
  // step can be made.
  bool PlanMoveTowardsRange(BattleUnitRuntime* mover, const BattleUnitRuntime* target,
                            int32_t desiredRange, int32_t& movedSteps,
                            std::vector<GridCell>& movementPath) const;

  eng::Vector3 GridToWorld(const eng::Transform& origin, GridCell cell) const;

 private:
  static std::vector<GridCell> ReconstructPath(const std::vector<int32_t>& parents,
                                               const BattleBounds& bounds, GridCell start,
                                               GridCell goal);
  // Between cells of equal steps: the smaller row gap to the target, then the smaller column
  // gap, then the scan order.
  static bool Precedes(GridCell candidate, GridCell target, GridCell best);

  // The search proper on the blocked layout in searchCells_, which it then marks up.
  // reach: how far from the start the cells it read may lie (-1 for none near the start).
  std::vector<GridCell> SearchApproach(GridCell start, GridCell goal, int32_t range,
                                       const BattleBounds& bounds, int64_t& reach) const;

  struct ApproachAnswer {
    GridCell start;
    GridCell goal;
    int32_t range = 0;
    int64_t reach = 0;
    std::vector<GridCell> path;
  };
  static constexpr size_t kMaxApproachAnswers = 64;

  const BattleSettings& settings_;
  const BattleUnitList& allUnits_;
  // Reused by the approach search, so a battle's many searches allocate nothing.
  mutable std::vector<uint8_t> searchCells_;
  mutable std::vector<int32_t> searchParents_;
  mutable std::vector<int32_t> searchQueue_;
  mutable std::vector<int32_t> blockedCells_;
  // Answers found on the blocked layout memoLayout_ of the area memoBounds_, last seen as the
  // blocked cells memoBlocked_.
  mutable bool memoValid_ = false;
  mutable BattleBounds memoBounds_;
  mutable std::vector<uint8_t> memoLayout_;
  mutable std::vector<int32_t> memoBlocked_;
  mutable std::vector<GridCell> changedCells_;
  mutable std::vector<ApproachAnswer> memo_;
};

}  // namespace game
