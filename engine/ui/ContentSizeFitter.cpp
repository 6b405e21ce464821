/*
 * Sets the width or height of its rectangle from the minimum or preferred size LayoutUtility
 * reports; changing a mode, enabling or disabling marks the layout dirty so that it is run again.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  fit_[0] = mode;
  MarkDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  fit_[1] = mode;
  MarkDirty();
}

void ContentSizeFitter::Fit(int axis) {
  auto* rect = GetGameObject().GetTransformAs<RectTransform>();
  // Axis 0 is horizontal and 1 vertical, and an unconstrained axis keeps its size.
  if (!rect || fit_[axis] == FitMode::Unconstrained) return;
  const float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                    : LayoutUtility::GetPreferredSize(*rect, axis);
  rect->SetSizeWithCurrentAnchors(
      axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::MarkDirty() {
  if (auto* rect = GetGameObject().GetTransformAs<RectTransform>()) rect->MarkLayoutDirty();
}

}  // namespace eng
