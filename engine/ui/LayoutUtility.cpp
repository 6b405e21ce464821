/*
 * Reduces the wishes of all enabled layout elements on one object to a single value per property,
 * and decides whether the object is laid out at all. Property settles one property, while GetSizes
 * settles three in a single walk; both leave the choice to Wish, so they follow the same priority
 * rules.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// One property's winner so far: highest priority, largest value among equals, unset ignored.
struct Wish {
  // Stays 0 when nothing is offered, so an unset flexible size comes out as 0 rather than -1 and
  // can be summed by LayoutAxis.
  float value = 0;
  int bestPriority = -1000000;
  // Offers of (0, 120), (1, 80), (1, 90) and (2, -1) leave 90: priority 1 replaces 120, the larger
  // equal wins, and the negative one is dropped before it can raise bestPriority.
  void Offer(int priority, float v) {
    if (priority < bestPriority || v < 0) return;
    if (priority > bestPriority) {
      value = v;
      bestPriority = priority;
    } else {
      value = std::max(value, v);
    }
  }
};

template <class Getter>
float Property(const RectTransform& rect, Getter get) {
  const UIComponentParts& parts = rect.Parts();
  Wish wish;
  for (std::size_t i = 0; i < parts.elements.size(); ++i) {
    if (!parts.elements[i].owner->IsActiveAndEnabled()) continue;
    const ILayoutElement& element = *parts.elements[i].part;
    const int priority = element.LayoutPriority();
    // Offer would refuse this anyway; testing first spares the getter call, which may have to
    // compute its size.
    if (priority < wish.bestPriority) continue;
    wish.Offer(priority, get(element));
  }
  return wish.value;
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
  // The minimum may come from a different element than the preferred size, so the two are compared
  // only after each is settled.
  return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); })
                   : Property(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); });
}

LayoutSizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
  const UIComponentParts& parts = rect.Parts();
  // Each property tracks its own priority, so an element that sets only a minimum leaves the other
  // two to lower-ranked elements.
  Wish min, preferred, flexible;
  for (std::size_t i = 0; i < parts.elements.size(); ++i) {
    if (!parts.elements[i].owner->IsActiveAndEnabled()) continue;
    const ILayoutElement& element = *parts.elements[i].part;
    const int priority = element.LayoutPriority();
    if (axis == 0) {
      min.Offer(priority, element.MinWidth());
      preferred.Offer(priority, element.PreferredWidth());
      flexible.Offer(priority, element.FlexibleWidth());
    } else {
      min.Offer(priority, element.MinHeight());
      preferred.Offer(priority, element.PreferredHeight());
      flexible.Offer(priority, element.FlexibleHeight());
    }
  }
  return LayoutSizes{min.value, std::max(preferred.value, min.value), flexible.value};
}

bool LayoutUtility::TakesPartInLayout(const RectTransform& rect) {
  if (!rect.GetGameObject().ActiveInHierarchy()) return false;
  const UIComponentParts& parts = rect.Parts();
  for (std::size_t i = 0; i < parts.ignorers.size(); ++i) {
    // One enabled ignorer that says yes is enough; a disabled one has no say.
    if (parts.ignorers[i].owner->IsActiveAndEnabled() && parts.ignorers[i].part->IgnoreLayout()) {
      return false;
    }
  }
  return true;
}

}  // namespace eng
