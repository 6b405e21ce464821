#pragma once

#include <cstdint>

namespace game {

// How a unit picks its target; stored as an integer in authored data.
enum class BattleTargetPolicy : int32_t {
  FrontlineFirst = 0,
  LowestHealthPercent = 1,
  Random = 2,
};

}  // namespace game
