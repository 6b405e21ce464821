#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

bool Live(const Component& c) { return c.IsActiveAndEnabled(); }

void CalculateInputs(const Transform& node, int axis) {
  const GameObject& object = node.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  for (Transform* child : node.Children()) CalculateInputs(*child, axis);
  for (int i = 0, n = object.ComponentCount(); i < n; ++i) {
    Component& c = object.ComponentAt(i);
    auto* element = dynamic_cast<ILayoutElement*>(&c);
    if (!element || !Live(c)) continue;
    if (axis == 0) {
      element->CalculateLayoutInputHorizontal();
    } else {
      element->CalculateLayoutInputVertical();
    }
  }
}

void SetLayouts(const Transform& node, int axis) {
  const GameObject& object = node.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  // Self-sizing first, then the groups that place the children.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0, n = object.ComponentCount(); i < n; ++i) {
      Component& c = object.ComponentAt(i);
      auto* controller = dynamic_cast<ILayoutController*>(&c);
      if (!controller || !Live(c)) continue;
      const bool self = dynamic_cast<ILayoutSelfController*>(controller) != nullptr;
      if (self != (pass == 0)) continue;
      if (axis == 0) {
        controller->SetLayoutHorizontal();
      } else {
        controller->SetLayoutVertical();
      }
    }
  }
  for (Transform* child : node.Children()) SetLayouts(*child, axis);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  CalculateInputs(root, 0);
  SetLayouts(root, 0);
  CalculateInputs(root, 1);
  SetLayouts(root, 1);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { rect.MarkLayoutDirty(); }

}  // namespace eng
