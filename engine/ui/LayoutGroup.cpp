/*
 * Gathers the children to arrange and gives derived groups the helpers to align and place them.
 * The list is rebuilt in the horizontal input pass and reused by later passes, so an override of
 * that method must call this one before using Children().
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void LayoutGroup::SetPadding(RectOffset padding) {
  padding_ = padding;
  MarkDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  childAlignment_ = alignment;
  MarkDirty();
}

RectTransform& LayoutGroup::Rect() const {
  // Requires a RectTransform on the object, unlike MarkDirty, which tolerates its absence.
  return *RectTransform::Of(&GetGameObject().GetTransform());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  children_.clear();
  for (Transform* child : GetTransform().Children()) {
    auto* rect = RectTransform::Of(child);
    if (rect && LayoutUtility::TakesPartInLayout(*rect)) children_.push_back(rect);
  }
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int index = static_cast<int>(childAlignment_);
  // The anchor counts row by row in threes: index 5 is column 2, row 1, giving 1 on x and 0.5 on
  // y.
  return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(
      axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  // Keeps the child's current size and changes only its position.
  const float size = axis == 0 ? child.GetRect().width : child.GetRect().height;
  SetChildAlongAxis(child, axis, pos, size);
}

void LayoutGroup::MarkDirty() {
  if (auto* rect = GetGameObject().GetTransformAs<RectTransform>()) rect->MarkLayoutDirty();
}

}  // namespace eng
