#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

void CalculateInputs(const RectTransform& node, int axis) {
  if (!node.GetGameObject().ActiveInHierarchy()) return;
  for (Transform* child : node.Children()) {
    if (auto* rect = RectTransform::Of(child)) CalculateInputs(*rect, axis);
  }
  const UIComponentParts& parts = node.Parts();
  for (std::size_t i = 0; i < parts.elements.size(); ++i) {
    if (!parts.elementOwners[i]->IsActiveAndEnabled()) continue;
    if (axis == 0) {
      parts.elements[i]->CalculateLayoutInputHorizontal();
    } else {
      parts.elements[i]->CalculateLayoutInputVertical();
    }
  }
}

void RunControllers(const std::vector<ILayoutController*>& controllers,
                    const std::vector<Component*>& owners, int axis) {
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    if (!owners[i]->IsActiveAndEnabled()) continue;
    if (axis == 0) {
      controllers[i]->SetLayoutHorizontal();
    } else {
      controllers[i]->SetLayoutVertical();
    }
  }
}

void SetLayouts(const RectTransform& node, int axis) {
  if (!node.GetGameObject().ActiveInHierarchy()) return;
  // Self-sizing first, then the groups that place the children.
  const UIComponentParts& parts = node.Parts();
  RunControllers(parts.selfControllers, parts.selfOwners, axis);
  RunControllers(parts.groupControllers, parts.groupOwners, axis);
  for (Transform* child : node.Children()) {
    if (auto* rect = RectTransform::Of(child)) SetLayouts(*rect, axis);
  }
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
