#pragma once

#include <vector>

namespace eng {

// Size wishes of one layout child along one axis.
struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

// Where one child ends up along an axis: offset from the container's start edge (left for x,
// top for y) and size.
struct LayoutSlot {
  float position = 0;
  float size = 0;
};

// Sums and distributions shared by the horizontal and vertical layout groups.
class LayoutAxis {
 public:
  // Totals of a container along its stacking axis: padding plus every child plus spacing.
  static LayoutSizes TotalAlong(const std::vector<LayoutSizes>& children, float padding,
                                float spacing);
  // Totals across the stacking axis: padding plus the largest child.
  static LayoutSizes TotalAcross(const std::vector<LayoutSizes>& children, float padding);

  // Places children one after another in `size` (the container's size on this axis). Between
  // their minimum and preferred sizes they shrink evenly; space beyond the preferred total goes
  // to flexible children, or, when none is flexible, shifts the run by `alignment` (0 start,
  // 0.5 centre, 1 end). `padStart`/`padEnd` are the paddings at the start and end edges.
  static void DistributeAlong(const std::vector<LayoutSizes>& children, float size, float padStart,
                              float padEnd, float spacing, float alignment,
                              std::vector<LayoutSlot>& out);
  // Sizes each child across the axis (clamped between its minimum and, unless flexible, its
  // preferred size) and aligns it within the padded area.
  static void DistributeAcross(const std::vector<LayoutSizes>& children, float size, float padStart,
                               float padEnd, float alignment, std::vector<LayoutSlot>& out);
};

}  // namespace eng
