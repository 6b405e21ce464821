#pragma once

#include <cstdint>

namespace game {

// What the result panel's description tells.
enum class BattleResultDescriptionMode : int32_t {
  Auto = 0,
  Extraction = 1,
  BattleExperience = 2,
  None = 3
};

}  // namespace game
