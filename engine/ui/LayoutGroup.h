#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/LayoutAxis.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextLabel.h"

namespace eng {

class RectTransform;

struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

// Base of the layout groups: arranges the active children that take part in layout, in sibling
// order, and reports the size that needs as its own layout sizes.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
 public:
  const RectOffset& Padding() const { return padding_; }
  void SetPadding(RectOffset padding);
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment);

  void CalculateLayoutInputHorizontal() override;
  float MinWidth() const override { return totals_[0].min; }
  float PreferredWidth() const override { return totals_[0].preferred; }
  float FlexibleWidth() const override { return totals_[0].flexible; }
  float MinHeight() const override { return totals_[1].min; }
  float PreferredHeight() const override { return totals_[1].preferred; }
  float FlexibleHeight() const override { return totals_[1].flexible; }

  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }

 protected:
  RectTransform& Rect() const;
  const std::vector<RectTransform*>& Children() const { return children_; }
  // 0 start .. 1 end of the alignment along an axis (x: left to right, y: top to bottom).
  float AlignmentOnAxis(int axis) const;
  // Places a child `pos` from the container's left (axis 0) or top (axis 1) edge.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
  void SetTotals(int axis, LayoutSizes totals) { totals_[axis] = totals; }
  void MarkDirty();

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;

 private:
  std::vector<RectTransform*> children_;
  LayoutSizes totals_[2];
};

}  // namespace eng
