#pragma once

#include <cstdint>

namespace game {

// The hints a red marker can show.
enum class RedDotType : int32_t {
  None = 0,
  BuildingUpgradeable = 1,
  RecruitAvailable = 2,
  BlackMarketAutoRefreshed = 3,
};

}  // namespace game
