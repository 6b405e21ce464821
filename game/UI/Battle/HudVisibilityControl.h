#pragma once

namespace game {

// Implemented by a unit's health-bar binder that can be hidden while the unit dissolves.
class HudVisibilityControl {
 public:
  virtual ~HudVisibilityControl() = default;
  virtual void SetHudVisible(bool visible) = 0;
};

}  // namespace game
