/*
 * Walks a canvas's rectangles depth first and passes each enabled graphic to a callback with its
 * matrix, group alpha and hit-test state. Alpha and the hit-test flag travel down by value, so a
 * group affects its own subtree and not its siblings.
 */
#include "engine/ui/CanvasWalker.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

void WalkNode(const RectTransform& node, const Affine2D& toScreen, float alpha, bool blocks,
              const std::function<void(const CanvasWalkItem&)>& visit) {
  const GameObject& object = node.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  const UIComponentParts& parts = node.Parts();
  for (std::size_t i = 0; i < parts.groups.size(); ++i) {
    const CanvasGroup* group = parts.groups[i].part;
    if (!group->IsActiveAndEnabled()) continue;
    // Groups are applied before the graphics of the same object, so they affect those too. Under
    // an alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores its parents.
    if (group->IgnoreParentGroups()) {
      alpha = group->Alpha();
      blocks = group->BlocksRaycasts();
    } else {
      alpha *= group->Alpha();
      blocks = blocks && group->BlocksRaycasts();
    }
  }
  for (std::size_t i = 0; i < parts.graphics.size(); ++i) {
    Graphic* graphic = parts.graphics[i].part;
    if (graphic->IsActiveAndEnabled()) visit(CanvasWalkItem{graphic, toScreen, alpha, blocks});
  }
  for (Transform* child : node.Children()) {
    const auto* rect = RectTransform::Of(child);
    // A child without a RectTransform is skipped along with everything below it.
    if (!rect) continue;
    WalkNode(*rect, toScreen * rect->LocalMatrix(), alpha, blocks, visit);
  }
}

}  // namespace

void CanvasWalker::Walk(Canvas& canvas, const std::function<void(const CanvasWalkItem&)>& visit) {
  const RectTransform* root = canvas.GetRectTransform();
  if (!root || !canvas.IsActiveAndEnabled()) return;
  WalkNode(*root, root->ScreenMatrix(), 1.0f, true, visit);
}

}  // namespace eng
