#pragma once

#include "engine/core/Component.h"

namespace game {

// The appear animation of a summoned unit.
class BattleSummonSpawnViewBase : public eng::Component {
 public:
  virtual void ResetVisual() = 0;
  virtual void PlaySpawnAnimation() = 0;
};

}  // namespace game
