#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

namespace game {

class UIKit;
class UIManager;

// A button that opens the black market screen through the panel manager. It plays no sound of
// its own (the screen's opening does) and does nothing while the screen is not registered.
class BlackMarketOpenButton : public eng::Component {
 public:
  eng::Ref<eng::Button> button;
  // Opens the screen; handed over where the button is made.
  eng::Ref<UIManager> uiManager;

  // A themed "黑市" button under `parent` carrying this component.
  static BlackMarketOpenButton& Make(UIKit& kit, eng::GameObject& parent, UIManager* ui);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Open();

  eng::EventToken listener_;
};

}  // namespace game
