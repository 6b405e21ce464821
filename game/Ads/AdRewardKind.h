#pragma once

#include <cstdint>

namespace game {

// What a rewarded ad pays for; only the evacuation reward is ever offered.
enum class AdRewardKind : int32_t {
  None = 0,
  BattleVictoryDoubleReward = 1,
  BattleFailureKeepBag = 2,
  SearchDoubleLoot = 3,
  FreeRefreshShop = 4,
  SuccessfulEvacuationReward = 5,
};

}  // namespace game
