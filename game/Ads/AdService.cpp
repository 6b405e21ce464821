/*
 * Runs one rewarded ad at a time over a network whose callbacks may arrive on any thread. Awake
 * claims the single instance, and InitializeAdSdk, called there or on the first show, starts the
 * network and subscribes. ShowRewardedAd stores the offer, placement and callback as the pending
 * ad. Events raised on the main thread are handled at once, while others wait in a locked inbox
 * until Update drains it; Handle then logs them or ends the pending ad through CompletePending.
 */
#include "game/Ads/AdService.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace game {
namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

AdService::AdService(std::shared_ptr<AdNetworkSdk> sdk)
    : sdk_(std::move(sdk)), inbox_(std::make_shared<Inbox>()) {}

void AdService::Awake() {
  // Set before anything can subscribe, because the network callback reads it without the lock.
  inbox_->mainThreadId = std::this_thread::get_id();
  if (!ClaimOrDestroySelf(true)) return;
  inbox_->runNow = [this](const AdNetworkEvent& event) { Handle(event); };
  if (initializeAdSdkOnAwake) InitializeAdSdk();
}

void AdService::OnDestroy() {
  eng::Log::Info(std::string(kLifecycleLogPrefix) + " OnDestroy");
  if (Instance() != this) return;
  {
    std::lock_guard guard(inbox_->lock);
    inbox_->events.clear();
  }
  // runNow holds this, so it is cleared before unsubscribing: a main-thread callback that arrives
  // during teardown then does nothing.
  inbox_->runNow = nullptr;
  if (sdk_ && rewardedCallbacksRegistered_) {
    sdk_->Unsubscribe();
    rewardedCallbacksRegistered_ = false;
  }
  ReleaseIfInstance();
}

void AdService::OnApplicationPause(bool paused) {
  eng::Log::Info(std::string(kLifecycleLogPrefix) +
                 " OnApplicationPause pause=" + TrueFalse(paused));
}

void AdService::OnApplicationFocus(bool focused) {
  eng::Log::Info(std::string(kLifecycleLogPrefix) +
                 " OnApplicationFocus focus=" + TrueFalse(focused));
}

void AdService::OnApplicationQuit() {
  eng::Log::Info(std::string(kLifecycleLogPrefix) + " OnApplicationQuit");
}

void AdService::InitializeAdSdk() {
  if (adSdkInitialized_) return;
  // Set up front and cleared again only when an exception is caught, so a failed start is retried
  // on the next show, while blank ids are warned about once.
  adSdkInitialized_ = true;
  if (eng::Text::IsBlank(appId) || eng::Text::IsBlank(appKey)) {
    eng::Log::Warning(
        "[AdService] AdSdk appId/appKey is empty. Rewarded ads will not be available.");
    return;
  }
  try {
    if (!sdk_) throw std::runtime_error("no ad network is installed");
    sdk_->SetDebugLogging(enableAdSdkDebugLog);
    sdk_->Initialize(appId, appKey);
    // Tracked apart from adSdkInitialized_: if registering placements throws after Subscribe
    // succeeded, the retry must not subscribe a second time.
    if (!rewardedCallbacksRegistered_) {
      // The callback holds only a weak reference to the inbox and never the service itself, so a
      // call that comes after the service is gone finds nothing and returns.
      std::weak_ptr<Inbox> weak = inbox_;
      sdk_->Subscribe([weak](const AdNetworkEvent& event) {
        const std::shared_ptr<Inbox> inbox = weak.lock();
        if (!inbox) return;
        if (std::this_thread::get_id() == inbox->mainThreadId) {
          if (inbox->runNow) inbox->runNow(event);
          return;
        }
        // Other threads only queue a copy of the event; game code and the pending state are left
        // to the main thread.
        std::lock_guard guard(inbox->lock);
        inbox->events.push_back(event);
      });
      rewardedCallbacksRegistered_ = true;
    }
    const std::vector<std::string> placements = AutoLoadPlacements();
    if (!placements.empty()) sdk_->RegisterAutoLoadPlacements(placements);
  } catch (const std::exception& error) {
    adSdkInitialized_ = false;
    eng::Log::Error(std::string("[AdService] ") + error.what());
    eng::Log::Warning(
        "[AdService] AdSdk initialization failed during startup. The app will continue without "
        "rewarded ads until this is fixed.");
  }
}

std::vector<std::string> AdService::AutoLoadPlacements() const {
  if (!autoLoadRewardedPlacementIds.empty()) return autoLoadRewardedPlacementIds;
  if (!eng::Text::IsBlank(defaultRewardedPlacementId)) return {defaultRewardedPlacementId};
  return {};
}

// Tries the offer's own placement, then the default, then the first non-blank auto-load id. With
// the first two blank and a list of "" and "p2", the result is "p2"; an empty result means there
// is none.
std::string AdService::ResolvePlacementId(const AdRewardOffer& offer) const {
  if (!eng::Text::IsBlank(offer.placementId)) return offer.placementId;
  if (!eng::Text::IsBlank(defaultRewardedPlacementId)) return defaultRewardedPlacementId;
  for (const std::string& id : autoLoadRewardedPlacementIds)
    if (!eng::Text::IsBlank(id)) return id;
  return {};
}

// Accepts a null offer. With requirePlacementId off, the button can show without a placement, but
// ShowRewardedAd then answers NotAvailable.
bool AdService::ShouldShowRewardedAdButton(const AdRewardOffer* offer) const {
  if (offer == nullptr || !showRewardedAdButtons || !offer->showButton) return false;
  return !requirePlacementId || !ResolvePlacementId(*offer).empty();
}

void AdService::ShowRewardedAd(const AdRewardOffer& offer, CompletedCallback onCompleted) {
  // Refusals reach the caller's callback before ShowRewardedAd returns.
  const auto refuse = [&](AdRewardResult result) {
    if (onCompleted) onCompleted(result);
  };
  if (!ShouldShowRewardedAdButton(&offer)) return refuse(AdRewardResult::NotAvailable);
  InitializeAdSdk();
  if (eng::Text::IsBlank(appId) || eng::Text::IsBlank(appKey) || !sdk_)
    return refuse(AdRewardResult::NotAvailable);
  const std::string placement = ResolvePlacementId(offer);
  if (placement.empty()) return refuse(AdRewardResult::NotAvailable);
  // A second request while an ad is pending is turned away without touching the first one's state.
  if (pendingRewardCallback_ || pendingOffer_) return refuse(AdRewardResult::NotReady);
  if (!sdk_->IsReady(placement)) {
    eng::Log::Warning(std::string(kRewardedLogPrefix) + " NotReady placementId=" + placement);
    return refuse(AdRewardResult::NotReady);
  }
  // The pending state is stored before Show because the network may call back on this thread from
  // inside it, and that event is handled immediately.
  pendingOffer_ = offer;
  pendingPlacementId_ = placement;
  // A pending ad needs a callback slot even when the caller passed none.
  pendingRewardCallback_ =
      onCompleted ? std::move(onCompleted) : CompletedCallback([](AdRewardResult) {});
  try {
    sdk_->Show(placement);
  } catch (const std::exception& error) {
    eng::Log::Warning(std::string(kRewardedLogPrefix) + " ShowFailed placementId=" + placement +
                      " error=" + error.what());
    CompletePending(AdRewardResult::Failed);
  }
}

// Clears the pending state before calling out, so the callback can request another ad without
// being refused as NotReady. With nothing pending, this does nothing.
void AdService::CompletePending(AdRewardResult result) {
  CompletedCallback callback = std::move(pendingRewardCallback_);
  pendingRewardCallback_ = nullptr;
  pendingOffer_.reset();
  pendingPlacementId_.clear();
  if (callback) callback(result);
}

// Lenient on purpose of the event's data: one without arguments or with a blank placement matches
// whatever is pending. It also returns true when nothing is pending, where CompletePending has no
// callback to run.
bool AdService::Matches(const AdNetworkEvent& event) const {
  if (!event.hasArguments || !pendingOffer_ || eng::Text::IsBlank(event.placementId)) return true;
  return event.placementId == pendingPlacementId_;
}

void AdService::Handle(const AdNetworkEvent& event) {
  const std::string prefix = kRewardedLogPrefix;
  switch (event.kind) {
    case AdNetworkEvent::Kind::Loaded:
      eng::Log::Info(prefix +
                     " LoadSuccess placementId=" + (event.hasArguments ? event.placementId : ""));
      return;
    case AdNetworkEvent::Kind::LoadFailed:
      if (!event.hasArguments) {
        eng::Log::Warning(prefix + " LoadFailed placementId=<null> code=<null> message=<null>");
      } else {
        eng::Log::Warning(prefix + " LoadFailed placementId=" + event.placementId +
                          " code=" + event.errorCode + " message=" + event.errorMessage);
      }
      return;
    case AdNetworkEvent::Kind::Rewarded:
      if (Matches(event)) CompletePending(AdRewardResult::Rewarded);
      return;
    case AdNetworkEvent::Kind::Closed:
      // A Closed event that follows Rewarded finds the ad already completed and is dropped here,
      // so the caller hears one result.
      if (!HasPendingAd() || !Matches(event)) return;
      // The close event can itself carry the reward, so no separate Rewarded event is needed;
      // without arguments it counts as unrewarded.
      CompletePending(event.hasArguments && event.rewardEarned ? AdRewardResult::Rewarded
                                                               : AdRewardResult::Closed);
      return;
    case AdNetworkEvent::Kind::PlayFailed:
      if (!Matches(event)) return;
      if (event.hasArguments) {
        eng::Log::Warning(prefix + " PlayFailed placementId=" + event.placementId +
                          " code=" + event.errorCode + " message=" + event.errorMessage);
      }
      CompletePending(AdRewardResult::Failed);
      return;
  }
}

void AdService::DrainInbox() {
  for (;;) {
    AdNetworkEvent event;
    {
      // The lock covers only taking one event out. Handle runs without it, so callbacks do not
      // hold up network threads, and events queued meanwhile are handled in this same call, in
      // arrival order.
      std::lock_guard guard(inbox_->lock);
      if (inbox_->events.empty()) return;
      event = std::move(inbox_->events.front());
      inbox_->events.pop_front();
    }
    Handle(event);
  }
}

void AdService::Update() { DrainInbox(); }

}  // namespace game
