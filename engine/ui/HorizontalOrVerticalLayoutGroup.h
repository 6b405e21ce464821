#pragma once

#include "engine/ui/LayoutGroup.h"

namespace eng {

// Stacks children along one axis with spacing. With child control on, the group sets the
// children's sizes from their layout sizes; force-expand makes every child flexible.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing);
  bool ChildForceExpandWidth() const { return forceExpand_[0]; }
  bool ChildForceExpandHeight() const { return forceExpand_[1]; }
  void SetChildForceExpandWidth(bool v);
  void SetChildForceExpandHeight(bool v);
  bool ChildControlWidth() const { return controlSize_[0]; }
  bool ChildControlHeight() const { return controlSize_[1]; }
  void SetChildControlWidth(bool v);
  void SetChildControlHeight(bool v);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void CalcAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
  LayoutSizes ChildSizes(RectTransform& child, int axis) const;

  bool vertical_;
  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool controlSize_[2] = {false, false};
  std::vector<LayoutSizes> scratchSizes_;
  std::vector<LayoutSlot> scratchSlots_;
};

}  // namespace eng
