#pragma once

#include <cstdint>

namespace game {

// How a request for a rewarded ad ended.
enum class AdRewardResult : int32_t {
  None = 0,
  Rewarded = 1,
  Closed = 2,
  Failed = 3,
  NotReady = 4,
  NotAvailable = 5,
};

const char* AdRewardResultName(AdRewardResult result);

}  // namespace game
