#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Image;
class Sprite;
class TextLabel;
}  // namespace eng

namespace game {

class UIKit;

// The look of a kit button in its states, the same on every screen: its style's fill, edge and
// label while it can be pressed; a flat panel with a muted but legible label while it cannot;
// the accent fill with its dark label while it is the selected tab of a row (pressable or not).
// Follows the button every frame, so a screen that only turns interaction off gets the look too.
class ButtonLook : public eng::Component {
 public:
  enum class Look { Normal, Disabled, Selected };
  struct Colors {
    eng::Color fill, edge, text;
  };

  UIKit* kit = nullptr;
  Colors normal;
  eng::Ref<eng::Image> background;
  eng::Ref<eng::TextLabel> label;

  // Marks the button as the selected tab of its row (or not); a button without a look is left
  // alone.
  static void SetSelected(eng::Button& button, bool selected);
  void SetSelected(bool selected);
  bool Selected() const { return selected_; }
  Look Current() const;
  Colors ColorsOf(Look look) const;
  // Shows the look of the button's present state (done every frame too).
  void Refresh();

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  bool selected_ = false;
  bool applied_ = false;
  Look appliedLook_ = Look::Normal;
};

}  // namespace game
