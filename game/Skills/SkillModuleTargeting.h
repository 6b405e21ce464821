#pragma once

#include <memory>

#include "engine/core/Vector3.h"
#include "game/Battle/BattleUnitRuntime.h"

namespace game {

class CharacterBase;

// Small queries the skill modules share.
class SkillModuleTargeting {
 public:
  // The unit's character is present and its runtime alive.
  static bool IsAliveCharacter(const CharacterBase* unit);
  // Front-line order relative to the caster: grid distance, then row gap, then column (smaller
  // first for the player side, larger first for the enemy side). Negative: left comes first.
  static int CompareFrontline(const BattleUnitRuntime& caster, const BattleUnitRuntime& left,
                              const BattleUnitRuntime& right);
  static eng::Vector3 WorldPosition(const CharacterBase* unit);
};

}  // namespace game
