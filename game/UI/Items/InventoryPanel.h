#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
}

namespace game {

// The inventory screen: a sliding panel around a storage view (the bag beside the warehouse
// pages). It blocks world input while open.
class InventoryPanel : public SlideAnimatedPanel {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  eng::Ref<eng::Button> closeButton;

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void OnDestroy() override;

 private:
  eng::EventToken closeToken_;
};

}  // namespace game
