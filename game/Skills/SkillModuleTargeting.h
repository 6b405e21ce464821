#pragma once

#include <cstdint>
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
  // For skills the caster casts on itself: no range needed, and no target without a caster.
  static bool TargetSelf(const std::shared_ptr<BattleUnitRuntime>& caster,
                         std::shared_ptr<BattleUnitRuntime>& target, int32_t& requiredRange);
};

}  // namespace game
