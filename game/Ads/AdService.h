#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "game/Ads/AdNetworkEvent.h"
#include "game/Ads/AdNetworkSdk.h"
#include "game/Ads/AdRewardOffer.h"
#include "game/Ads/AdRewardResult.h"

namespace game {

// The one gateway to the ad network: initialises it once, keeps rewarded videos loaded for the
// configured placements, shows one video at a time for an offer and reports its result to the
// caller's callback exactly once, always on the main thread. Network callbacks from other threads
// are queued under a lock and drained in Update; on the main thread they run at once. Kept across
// scene loads; the network is handed over when the service is made.
class AdService : public eng::Component, public eng::Singleton<AdService> {
 public:
  using CompletedCallback = std::function<void(AdRewardResult)>;

  static constexpr const char* kRewardedLogPrefix = "[AdService][Rewarded]";
  static constexpr const char* kLifecycleLogPrefix = "[AdService][Lifecycle]";

  explicit AdService(std::shared_ptr<AdNetworkSdk> sdk = nullptr);

  // Settings.
  bool initializeAdSdkOnAwake = true;
  bool enableAdSdkDebugLog = true;
  std::string appId;
  std::string appKey;
  std::string defaultRewardedPlacementId;
  std::vector<std::string> autoLoadRewardedPlacementIds;
  bool showRewardedAdButtons = true;
  bool requirePlacementId = false;

  bool ShowRewardedAdButtons() const { return showRewardedAdButtons; }
  void SetShowRewardedAdButtons(bool show) { showRewardedAdButtons = show; }

  // Once; blank credentials leave ads unavailable for good, an error lets the next show retry.
  void InitializeAdSdk();
  bool ShouldShowRewardedAdButton(const AdRewardOffer* offer) const;
  // onCompleted (may be empty) runs once: inside the call for a refusal, later for a shown video.
  void ShowRewardedAd(const AdRewardOffer& offer, CompletedCallback onCompleted);

  bool AdSdkInitialized() const { return adSdkInitialized_; }
  bool HasPendingAd() const {
    return static_cast<bool>(pendingRewardCallback_) || pendingOffer_.has_value();
  }
  // The placement an offer would be shown from; empty when none resolves.
  std::string ResolvePlacementId(const AdRewardOffer& offer) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  // Shared with the network's callback, which may outlive the service.
  struct Inbox {
    std::mutex lock;
    std::deque<AdNetworkEvent> events;
    std::thread::id mainThreadId;
    std::function<void(const AdNetworkEvent&)> runNow;  // main thread only
  };

  std::vector<std::string> AutoLoadPlacements() const;
  bool Matches(const AdNetworkEvent& event) const;
  void Handle(const AdNetworkEvent& event);
  void CompletePending(AdRewardResult result);
  void DrainInbox();

  std::shared_ptr<AdNetworkSdk> sdk_;
  std::shared_ptr<Inbox> inbox_;
  bool adSdkInitialized_ = false;
  bool rewardedCallbacksRegistered_ = false;
  std::optional<AdRewardOffer> pendingOffer_;
  std::string pendingPlacementId_;
  CompletedCallback pendingRewardCallback_;
};

}  // namespace game
