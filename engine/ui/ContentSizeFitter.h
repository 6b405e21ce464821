#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

// Sizes its own rectangle to the element's minimum or preferred size on each axis.
class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode HorizontalFit() const { return fit_[0]; }
  FitMode VerticalFit() const { return fit_[1]; }
  void SetHorizontalFit(FitMode mode);
  void SetVerticalFit(FitMode mode);

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }

 private:
  void Fit(int axis);
  void MarkDirty();

  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace eng
