#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace game {

// One enemy a map rule may offer behind a known-enemy action, with its label and draw weight.
struct MapEnemyButtonOption {
  std::string enemyId = "enemy_0";
  std::string buttonText = "Known Enemy";
  int32_t weight = 1;

  // A negative weight draws nothing.
  int32_t Weight() const { return std::max(0, weight); }
};

}  // namespace game
