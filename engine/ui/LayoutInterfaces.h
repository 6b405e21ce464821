#pragma once

namespace eng {

// A component that states how large its element wants to be. A negative value means "no
// opinion" for that property. The layout passes call the Calculate methods bottom-up before
// reading the sizes (horizontal first, then vertical, so heights may depend on widths).
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float MinWidth() const { return 0; }
  virtual float PreferredWidth() const { return 0; }
  virtual float FlexibleWidth() const { return -1; }
  virtual float MinHeight() const { return 0; }
  virtual float PreferredHeight() const { return 0; }
  virtual float FlexibleHeight() const { return -1; }
  // Higher priorities override lower ones; equal priorities take the largest value.
  virtual int LayoutPriority() const { return 0; }
};

// A component that sets rectangles during the layout passes, top-down.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// A controller that sizes its own rectangle (runs before the object's other controllers).
class ILayoutSelfController : public ILayoutController {};

// A controller that arranges its children.
class ILayoutGroup : public ILayoutController {};

// Lets a layout element drop out of its parent's layout (it keeps its own rectangle).
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool IgnoreLayout() const = 0;
};

}  // namespace eng
