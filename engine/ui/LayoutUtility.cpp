#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

template <class Getter>
float Property(const RectTransform& rect, Getter get) {
  const GameObject& object = rect.GetGameObject();
  float value = 0;
  int bestPriority = -1000000;
  for (int i = 0, n = object.ComponentCount(); i < n; ++i) {
    Component& c = object.ComponentAt(i);
    auto* element = dynamic_cast<ILayoutElement*>(&c);
    if (!element || !c.IsActiveAndEnabled()) continue;
    const int priority = element->LayoutPriority();
    if (priority < bestPriority) continue;
    const float v = get(*element);
    if (v < 0) continue;
    if (priority > bestPriority) {
      value = v;
      bestPriority = priority;
    } else {
      value = std::max(value, v);
    }
  }
  return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.MinWidth(); })
                   : Property(rect, [](const ILayoutElement& e) { return e.MinHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float preferred =
      axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); })
                : Property(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); });
  return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); })
                   : Property(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); });
}

bool LayoutUtility::TakesPartInLayout(const RectTransform& rect) {
  const GameObject& object = rect.GetGameObject();
  if (!object.ActiveInHierarchy()) return false;
  for (int i = 0, n = object.ComponentCount(); i < n; ++i) {
    Component& c = object.ComponentAt(i);
    auto* ignorer = dynamic_cast<ILayoutIgnorer*>(&c);
    if (ignorer && c.IsActiveAndEnabled() && ignorer->IgnoreLayout()) return false;
  }
  return true;
}

}  // namespace eng
