#pragma once

#include <cstdint>
#include <string>

namespace game {

// What one party member received after a won battle.
struct BattleExpRewardInfo {
  std::string characterName;
  int32_t grantedExp = 0;
  int32_t levelBefore = 0;
  int32_t levelAfter = 0;
};

}  // namespace game
