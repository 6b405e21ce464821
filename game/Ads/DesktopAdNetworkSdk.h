#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/Ads/AdNetworkSdk.h"

namespace game {

// The ad network of the desktop game: every registered placement is ready at once, and a shown
// video is a placeholder overlay (a view that listens to OnShowRequested) which reports back
// through Finish. Main thread only, apart from the callback slot, which is locked.
class DesktopAdNetworkSdk : public AdNetworkSdk {
 public:
  // Credentials the desktop game uses when none are configured; they unlock only this stand-in.
  static constexpr const char* kStandInAppId = "desktop-stand-in";
  static constexpr const char* kStandInAppKey = "desktop-stand-in";
  static constexpr const char* kStandInPlacementId = "desktop-rewarded";

  // (placement id) A video was asked for; the overlay shows it and later calls Finish.
  eng::Event<std::string> OnShowRequested;

  void SetDebugLogging(bool enabled) override { debugLogging_ = enabled; }
  void Initialize(const std::string& appId, const std::string& appKey) override;
  void Subscribe(Callback callback) override;
  void Unsubscribe() override;
  void RegisterAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
  bool IsReady(const std::string& placementId) override;
  // Throws when no overlay listens, so the show fails instead of hanging.
  void Show(const std::string& placementId) override;

  // The overlay's answer: watched to the end grants the reward, else it was closed early.
  void Finish(const std::string& placementId, bool watchedToEnd);
  bool IsShowing() const { return !showing_.empty(); }
  const std::string& ShowingPlacement() const { return showing_; }

 private:
  void Send(const AdNetworkEvent& event);

  bool debugLogging_ = false;
  bool initialized_ = false;
  std::set<std::string> placements_;
  std::string showing_;
  std::mutex callbackLock_;
  Callback callback_;
};

}  // namespace game
