/*
 * Sizes and places children as equal cells in two passes. The calculate methods report the group's
 * own width and height from the child count and the constraint; SetCells then gives every child
 * the cell size in the horizontal pass and its position in the vertical one. The flexible vertical
 * calculation reads the group's current width, so the width has to be settled before it runs.
 * Setters only store a value and mark the layout dirty.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
// Rounds up so a partly filled line still counts: 7 children in 3 columns give (7 + 2) / 3 = 3
// rows.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

void GridLayoutGroup::SetCellSize(Vector2 size) {
  cellSize_ = size;
  MarkDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 spacing) {
  spacing_ = spacing;
  MarkDirty();
}
void GridLayoutGroup::SetStartCorner(Corner corner) {
  startCorner_ = corner;
  MarkDirty();
}
void GridLayoutGroup::SetStartAxis(StartAxis axis) {
  startAxis_ = axis;
  MarkDirty();
}
void GridLayoutGroup::SetConstraint(Constraint constraint) {
  constraint_ = constraint;
  MarkDirty();
}
void GridLayoutGroup::SetConstraintCount(int count) {
  // At least 1, because the count is used as a divisor and as a number of cells.
  constraintCount_ = std::max(1, count);
  MarkDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = static_cast<int>(Children().size());
  int minColumns = 0;
  int preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, constraintCount_);
  } else {
    minColumns = 1;
    // Aims at a roughly square grid: 10 children give ceil(3.16) = 4 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  }
  auto width = [&](int columns) {
    // Each column brings a gap, and the one after the last is taken off: 3 columns of 100 with
    // spacing 10 make 110 * 3 - 10 = 320, plus padding.
    return padding_.Horizontal() + (cellSize_.x + spacing_.x) * columns - spacing_.x;
  };
  // With no children the flexible preferred count is 0 columns, so the max keeps the preferred
  // width from falling below the minimum.
  SetTotals(0, {width(minColumns), std::max(width(minColumns), width(preferredColumns)), -1});
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(Children().size());
  int rows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    rows = CeilDiv(n, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = constraintCount_;
  } else {
    const float width = Rect().GetRect().width;
    // One gap is added to the space because n cells need only n - 1 gaps: 320 wide with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from turning an exact fit
    // into 2.
    const int columns = std::max(
        1, static_cast<int>(std::floor((width - padding_.Horizontal() + spacing_.x + 0.001f) /
                                       (cellSize_.x + spacing_.x))));
    rows = CeilDiv(n, columns);
  }
  const float height = padding_.Vertical() + (cellSize_.y + spacing_.y) * rows - spacing_.y;
  SetTotals(1, {height, height, -1});
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCells(0); }

void GridLayoutGroup::SetLayoutVertical() { SetCells(1); }

void GridLayoutGroup::SetCells(int axis) {
  const auto& children = Children();
  const int n = static_cast<int>(children.size());
  if (axis == 0) {
    // Sizes first; positions follow in the vertical pass, once every size is known.
    for (RectTransform* child : children) {
      child->SetAnchors({0, 1}, {0, 1});
      child->SetSizeDelta(cellSize_);
    }
    return;
  }
  const ::eng::Rect r = Rect().GetRect();
  int cellsX = 1;
  int cellsY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = constraintCount_;
    cellsY = CeilDiv(n, cellsX);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = constraintCount_;
    cellsX = CeilDiv(n, cellsY);
  } else {
    const auto fit = [](float space, float cell, float gap) {
      // A cell plus gap of zero or less cannot be divided by, so it counts as one cell.
      return cell + gap <= 0
                 ? 1
                 : std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
    };
    cellsX = fit(r.width - padding_.Horizontal(), cellSize_.x, spacing_.x);
    cellsY = fit(r.height - padding_.Vertical(), cellSize_.y, spacing_.y);
  }
  // LowerLeft has value 2, which gives cornerX 0 and cornerY 1: only the rows are mirrored.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis = 0;
  int actualX = 0;
  int actualY = 0;
  if (startAxis_ == StartAxis::Horizontal) {
    cellsPerMainAxis = std::max(1, cellsX);
    // Counts the cells in use, so alignment centres the children and not empty columns: 3 children
    // where 5 columns fit give actualX 3 and actualY 1. The inner max keeps the clamp's upper
    // bound at 1 or more when there are no children.
    actualX = std::clamp(cellsX, 1, std::max(n, 1));
    actualY = std::clamp(cellsY, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
  } else {
    cellsPerMainAxis = std::max(1, cellsY);
    actualY = std::clamp(cellsY, 1, std::max(n, 1));
    actualX = std::clamp(cellsX, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
  }
  const float requiredX = actualX * cellSize_.x + (actualX - 1) * spacing_.x;
  const float requiredY = actualY * cellSize_.y + (actualY - 1) * spacing_.y;
  // Alignment shares out the leftover space: 500 wide, no padding, 320 required and alignment 0.5
  // start at 90.
  const float startX =
      padding_.left + (r.width - padding_.Horizontal() - requiredX) * AlignmentOnAxis(0);
  const float startY =
      padding_.top + (r.height - padding_.Vertical() - requiredY) * AlignmentOnAxis(1);
  for (int i = 0; i < n; ++i) {
    int px = 0;
    int py = 0;
    if (startAxis_ == StartAxis::Horizontal) {
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    // Mirrors within the used cells, so with 3 columns index 0 lands in column 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(*children[i], 0, startX + (cellSize_.x + spacing_.x) * px, cellSize_.x);
    SetChildAlongAxis(*children[i], 1, startY + (cellSize_.y + spacing_.y) * py, cellSize_.y);
  }
}

}  // namespace eng
