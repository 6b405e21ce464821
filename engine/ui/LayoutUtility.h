#pragma once

#include "engine/ui/LayoutAxis.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

class RectTransform;

// Reads the combined layout wishes of an element's components (highest priority wins, equal
// priorities take the largest value; unset properties count as 0).
class LayoutUtility {
 public:
  // axis 0 = width, 1 = height.
  static float GetMinSize(const RectTransform& rect, int axis);
  // Never less than the minimum size.
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  // The three above in one visit of the components.
  static LayoutSizes GetSizes(const RectTransform& rect, int axis);
  // Active, and not ignoring layout: takes part in its parent's layout group.
  static bool TakesPartInLayout(const RectTransform& rect);
};

}  // namespace eng
