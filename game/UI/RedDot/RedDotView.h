#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/UI/RedDot/RedDotType.h"

namespace eng {
class CanvasGroup;
class GameObject;
}  // namespace eng

namespace game {

class RedDotService;
class UIKit;

// A red marker on a button: shows while its hint is active. With no target (or the view's own
// object) and useCanvasGroupWhenTargetIsSelf, it fades its own object in and out and keeps
// listening; otherwise it activates or deactivates the target. A view that deactivates its own
// object stops listening until something enables it again. Without a hint service it stays hidden.
class RedDotView : public eng::Component {
 public:
  RedDotType redDotType = RedDotType::None;
  eng::Ref<eng::GameObject> targetObject;
  bool useCanvasGroupWhenTargetIsSelf = true;

  // A round marker in the theme's danger colour on the top-right corner of `host` (a button),
  // drawn above its label; it never takes a tap from the button.
  static RedDotView& Attach(UIKit& kit, eng::GameObject& host, RedDotType type,
                            RedDotService* service);
  static constexpr float kSize = 48;  // twice the theme's corner radius: a circle

  // Hands over the hint service; an enabled view moves its listening there and shows its state.
  void SetService(RedDotService* service);
  RedDotService* Service() const { return service_.Get(); }
  void Refresh();
  void Configure(RedDotType type, eng::GameObject* target);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleRedDotChanged(RedDotType type, bool active);
  void Show(bool visible);

  eng::Ref<RedDotService> service_;
  eng::Ref<eng::CanvasGroup> selfCanvasGroup_;
};

}  // namespace game
