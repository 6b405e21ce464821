#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace game {

// The shot effect of a ranged basic attack. The shot lands (damage is applied) when the routine
// ends, so the view decides the flight time. Objects it borrows must go back when it is
// disabled, since the battle disables it before the unit returns to its pool.
class BattleShootViewBase : public eng::Component {
 public:
  virtual eng::Routine PlayShot(eng::Vector3 targetWorldPosition) = 0;
};

}  // namespace game
