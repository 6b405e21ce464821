/*
 * Holds one object's layout overrides as plain fields, which LayoutUtility reads through the
 * interface getters. Every setter ends in MarkDirty when the value differs, so a change leads to a
 * new layout.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

// Overrides the sizes an element reports to layout groups (negative = not set), or takes the
// element out of its parent's layout altogether.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool IgnoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore);
  float MinWidth() const override { return minWidth_; }
  float MinHeight() const override { return minHeight_; }
  float PreferredWidth() const override { return preferredWidth_; }
  float PreferredHeight() const override { return preferredHeight_; }
  float FlexibleWidth() const override { return flexibleWidth_; }
  float FlexibleHeight() const override { return flexibleHeight_; }
  int LayoutPriority() const override { return layoutPriority_; }
  void SetMinWidth(float v) { Set(minWidth_, v); }
  void SetMinHeight(float v) { Set(minHeight_, v); }
  void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
  void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
  void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
  void SetLayoutPriority(int v);

  // LayoutUtility skips components that are not enabled, so switching this one on or off changes
  // the object's sizes even though no field changed.
  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }

 private:
  void Set(float& field, float value);
  void MarkDirty();

  bool ignoreLayout_ = false;
  // A negative value is passed over without claiming its priority, so another element on the
  // object can still supply that size.
  float minWidth_ = -1;
  float minHeight_ = -1;
  float preferredWidth_ = -1;
  float preferredHeight_ = -1;
  float flexibleWidth_ = -1;
  float flexibleHeight_ = -1;
  // Outranks the interface's default of 0, so a size set here replaces that of a default-priority
  // element even when it is smaller.
  int layoutPriority_ = 1;
};

}  // namespace eng
