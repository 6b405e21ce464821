/*
 * Stores the layout overrides and marks the rectangle's layout dirty only when a value really
 * changes.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void LayoutElement::SetIgnoreLayout(bool ignore) {
  if (ignore == ignoreLayout_) return;
  ignoreLayout_ = ignore;
  MarkDirty();
}

void LayoutElement::SetLayoutPriority(int v) {
  if (v == layoutPriority_) return;
  layoutPriority_ = v;
  MarkDirty();
}

void LayoutElement::Set(float& field, float value) {
  if (field == value) return;
  field = value;
  MarkDirty();
}

void LayoutElement::MarkDirty() {
  // An object without a RectTransform has no layout to mark, so the call then does nothing.
  if (auto* rect = GetGameObject().GetTransformAs<RectTransform>()) rect->MarkLayoutDirty();
}

}  // namespace eng
