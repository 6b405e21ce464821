#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

namespace game {

// One channel button of the sign-in page.
struct LoginButtonBinding {
  std::string channelId = "quorva";
  eng::Ref<eng::Button> button;
  eng::Ref<eng::GameObject> buttonRoot;  // optional; else the button's own object

  std::string ChannelId() const;
  eng::Button* Button() const { return button.Get(); }
  eng::GameObject* Root() const;
};

}  // namespace game
