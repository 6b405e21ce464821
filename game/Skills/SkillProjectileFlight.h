#pragma once

#include "engine/core/Component.h"
#include "game/Skills/SkillProjectileLauncher.h"

namespace game {

// The flight of a projectile without a view: waits out the launch delay and the style's flight
// time in scaled time, then lands once and destroys its object.
class SkillProjectileFlight : public eng::Component {
 public:
  void Initialize(SkillProjectileLaunch launch);
  void Update() override;

  float RemainingSeconds() const { return remaining_; }

 private:
  SkillProjectileLaunch launch_;
  float remaining_ = 0.0f;
  bool initialized_ = false;
};

}  // namespace game
