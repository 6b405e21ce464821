#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// The layout inputs of the node's own elements on one axis.
void CalculateOwnInputs(const UIComponentParts& parts, int axis) {
  for (std::size_t i = 0; i < parts.elements.size(); ++i) {
    const auto& [element, owner] = parts.elements[i];
    if (!owner->IsActiveAndEnabled()) continue;
    if (axis == 0) {
      element->CalculateLayoutInputHorizontal();
    } else {
      element->CalculateLayoutInputVertical();
    }
  }
}

void CalculateInputs(const RectTransform& node, int axis) {
  if (!node.GetGameObject().ActiveInHierarchy()) return;
  for (Transform* child : node.Children()) {
    if (auto* rect = RectTransform::Of(child)) CalculateInputs(*rect, axis);
  }
  CalculateOwnInputs(node.Parts(), axis);
}

void RunControllers(const PartList<ILayoutController>& controllers, int axis) {
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    const auto& [controller, owner] = controllers[i];
    if (!owner->IsActiveAndEnabled()) continue;
    if (axis == 0) {
      controller->SetLayoutHorizontal();
    } else {
      controller->SetLayoutVertical();
    }
  }
}

// Self-sizing first, then the groups that place the children.
void SetOwnLayout(const UIComponentParts& parts, int axis) {
  RunControllers(parts.selfControllers, axis);
  RunControllers(parts.groupControllers, axis);
}

void SetLayouts(const RectTransform& node, int axis) {
  if (!node.GetGameObject().ActiveInHierarchy()) return;
  SetOwnLayout(node.Parts(), axis);
  for (Transform* child : node.Children()) {
    if (auto* rect = RectTransform::Of(child)) SetLayouts(*rect, axis);
  }
}

// The horizontal layout pass and the vertical input pass in one walk: an element's vertical
// inputs read only its own width and those of its descendants, and those are final once the
// controllers of the element and of its ancestors have run, as they have here (top-down before
// the children, bottom-up after them). Spares a walk over every element.
void SetWidthsThenMeasureHeights(const RectTransform& node) {
  if (!node.GetGameObject().ActiveInHierarchy()) return;
  SetOwnLayout(node.Parts(), 0);
  for (Transform* child : node.Children()) {
    if (auto* rect = RectTransform::Of(child)) SetWidthsThenMeasureHeights(*rect);
  }
  CalculateOwnInputs(node.Parts(), 1);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  CalculateInputs(root, 0);
  SetWidthsThenMeasureHeights(root);
  SetLayouts(root, 1);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { rect.MarkLayoutDirty(); }

}  // namespace eng
