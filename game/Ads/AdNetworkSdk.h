#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/Ads/AdNetworkEvent.h"

namespace game {

// The ad network as the game uses it: rewarded videos that the network keeps loaded per
// placement. Initialize and Show may throw; the callback may run on any thread, at any time after
// Subscribe, until Unsubscribe returns. Implementations: the desktop stand-in and the tests' fake.
class AdNetworkSdk {
 public:
  using Callback = std::function<void(const AdNetworkEvent&)>;

  virtual ~AdNetworkSdk() = default;

  virtual void SetDebugLogging(bool enabled) = 0;
  virtual void Initialize(const std::string& appId, const std::string& appKey) = 0;
  virtual void Subscribe(Callback callback) = 0;
  virtual void Unsubscribe() = 0;
  virtual void RegisterAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
  virtual bool IsReady(const std::string& placementId) = 0;
  virtual void Show(const std::string& placementId) = 0;
};

}  // namespace game
