#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace game {

// The tweened lunge, knock-back and walk of a battle unit. The action loop awaits each motion
// to its end; a motion that is cut short (killed by the next one, or the component disabled)
// must still end its routine so the waiting unit goes on.
class BattleUnitMotionBase : public eng::Component {
 public:
  // The rest position becomes where the unit now stands.
  virtual void SetOriginFromCurrent() = 0;
  // Stops any motion and puts the unit back on its rest position (nothing without one).
  virtual void SnapToOrigin() = 0;
  virtual eng::Routine PlayAttackMotion(eng::Vector3 targetWorldPosition) = 0;
  virtual eng::Routine PlayHitMotion(eng::Vector3 attackerWorldPosition) = 0;
  // Walks along the points (the first is the current position); the last becomes the rest
  // position.
  virtual eng::Routine PlayMoveMotion(std::vector<eng::Vector3> worldPath, int steps) = 0;
};

}  // namespace game
