/*
 * Declares a layout group whose settings decide how many columns and rows of fixed-size cells its
 * children fill, and from which corner and along which axis. Its four layout overrides share
 * SetCells, which behaves differently per axis.
 */
#pragma once

#include "engine/core/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

// Places children in a grid of equal cells, filling rows (or columns) from a start corner.
class GridLayoutGroup : public LayoutGroup {
 public:
  // The order matters: SetCells reads value % 2 as right and value / 2 as lower, so don't reorder
  // or insert entries.
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size);
  Vector2 Spacing() const { return spacing_; }
  void SetSpacing(Vector2 spacing);
  Corner StartCorner() const { return startCorner_; }
  void SetStartCorner(Corner corner);
  StartAxis GetStartAxis() const { return startAxis_; }
  void SetStartAxis(StartAxis axis);
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint constraint);
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  // Axis 0 only sets child anchors and sizes; axis 1 computes the grid and positions both
  // coordinates.
  void SetCells(int axis);

  Vector2 cellSize_{100.f, 100.f};
  Vector2 spacing_{};
  Corner startCorner_ = Corner::UpperLeft;
  StartAxis startAxis_ = StartAxis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  // Columns or rows depending on the constraint; Flexible ignores it.
  int constraintCount_ = 2;
};

}  // namespace eng
