#pragma once

#include <string>

namespace game {

// One callback of the ad network, as data, so that it can cross threads. hasArguments is false
// when the network called back without any (such a callback matches whatever ad is pending).
struct AdNetworkEvent {
  enum class Kind { Loaded, LoadFailed, Rewarded, Closed, PlayFailed };

  Kind kind = Kind::Loaded;
  bool hasArguments = true;
  std::string placementId;
  std::string errorCode;
  std::string errorMessage;
  bool rewardEarned = false;  // Closed only
};

}  // namespace game
