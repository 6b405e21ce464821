/*
 * Lays children out in a row or column by collecting their sizes for an axis and handing them to
 * LayoutAxis, along the stacking direction or across it. The calculate methods turn those sizes
 * into the group's own totals; the set methods turn them into slots and move the children. Both
 * use the same scratch vector, so each call refills it for its own axis.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
  spacing_ = spacing;
  MarkDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool v) {
  forceExpand_[0] = v;
  MarkDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool v) {
  forceExpand_[1] = v;
  MarkDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool v) {
  controlSize_[0] = v;
  MarkDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool v) {
  controlSize_[1] = v;
  MarkDirty();
}

// A child whose size isn't controlled reports its current size as both minimum and preferred, so
// it is neither shrunk nor stretched.
LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
  LayoutSizes s;
  if (!controlSize_[axis]) {
    s.min = axis == 0 ? child.GetRect().width : child.GetRect().height;
    s.preferred = s.min;
    s.flexible = 0;
  } else {
    s = LayoutUtility::GetSizes(child, axis);
  }
  // Raises the weight to at least 1 but keeps a larger one. For an uncontrolled child this widens
  // its slot, not the child itself.
  if (forceExpand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
  scratchSizes_.clear();
  for (RectTransform* child : Children()) scratchSizes_.push_back(ChildSizes(*child, axis));
  const float padding = axis == 0 ? padding_.Horizontal() : padding_.Vertical();
  // True for width in a horizontal group and for height in a vertical one; the other axis is
  // measured across, without spacing.
  const bool along = (axis == 1) == vertical_;
  SetTotals(axis, along ? LayoutAxis::TotalAlong(scratchSizes_, padding, spacing_)
                        : LayoutAxis::TotalAcross(scratchSizes_, padding));
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  const float size = axis == 0 ? Rect().GetRect().width : Rect().GetRect().height;
  const float padStart = axis == 0 ? padding_.left : padding_.top;
  const float padEnd = axis == 0 ? padding_.right : padding_.bottom;
  const float alignment = AlignmentOnAxis(axis);
  const bool along = (axis == 1) == vertical_;
  scratchSizes_.clear();
  for (RectTransform* child : Children()) scratchSizes_.push_back(ChildSizes(*child, axis));
  if (along) {
    LayoutAxis::DistributeAlong(scratchSizes_, size, padStart, padEnd, spacing_, alignment,
                                scratchSlots_);
  } else {
    LayoutAxis::DistributeAcross(scratchSizes_, size, padStart, padEnd, alignment, scratchSlots_);
  }
  const auto& children = Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    RectTransform& child = *children[i];
    // Slots are matched to children by index, so sizes must be gathered in the order of
    // Children().
    const LayoutSlot& slot = scratchSlots_[i];
    if (controlSize_[axis]) {
      SetChildAlongAxis(child, axis, slot.position, slot.size);
    } else {
      const float own = axis == 0 ? child.GetRect().width : child.GetRect().height;
      // The child keeps its size and is aligned inside its slot: a slot of 100, a child of 40 and
      // alignment 0.5 shift it by 30.
      SetChildAlongAxis(child, axis, slot.position + (slot.size - own) * alignment);
    }
  }
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base step runs in this calculation and not in the vertical one.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }

void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }

void HorizontalOrVerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

}  // namespace eng
