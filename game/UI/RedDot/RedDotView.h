#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/UI/RedDot/RedDotType.h"

namespace eng {
class CanvasGroup;
class GameObject;
}  // namespace eng

namespace game {

// A red marker on a button: shows while its hint is active. With no target (or the view's own
// object) and useCanvasGroupWhenTargetIsSelf, it fades its own object in and out and keeps
// listening; otherwise it activates or deactivates the target. A view that deactivates its own
// object stops listening until something enables it again.
class RedDotView : public eng::Component {
 public:
  RedDotType redDotType = RedDotType::None;
  eng::Ref<eng::GameObject> targetObject;
  bool useCanvasGroupWhenTargetIsSelf = true;

  void Refresh();
  void Configure(RedDotType type, eng::GameObject* target);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleRedDotChanged(RedDotType type, bool active);
  void Show(bool visible);

  eng::Ref<eng::CanvasGroup> selfCanvasGroup_;
};

}  // namespace game
