#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace game {

class CharacterBase;

// The health and mana bars that follow a battle unit.
class BattleHudBinderBase : public eng::Component {
 public:
  virtual void InitializeForUnit(CharacterBase& unit, eng::Vector3 worldOffset) = 0;
};

}  // namespace game
