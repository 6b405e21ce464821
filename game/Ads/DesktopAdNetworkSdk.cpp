/*
 * Acts as an ad network inside the game itself: registering a placement reports it loaded at once,
 * Show passes the placement to the overlay, and Finish turns the overlay's answer into events for
 * the subscriber. Subscribe before registering, since events sent while no callback is set are
 * dropped.
 */
#include "game/Ads/DesktopAdNetworkSdk.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"

namespace game {

void DesktopAdNetworkSdk::Initialize(const std::string& appId, const std::string& appKey) {
  if (appId.empty() || appKey.empty())
    throw std::invalid_argument("ad stand-in needs an app id and key");
  initialized_ = true;
  if (debugLogging_) eng::Log::Info("[DesktopAdNetworkSdk] initialised");
}

void DesktopAdNetworkSdk::Subscribe(Callback callback) {
  std::lock_guard guard(callbackLock_);
  callback_ = std::move(callback);
}

void DesktopAdNetworkSdk::Unsubscribe() {
  std::lock_guard guard(callbackLock_);
  callback_ = nullptr;
}

void DesktopAdNetworkSdk::RegisterAutoLoadPlacements(const std::vector<std::string>& placementIds) {
  for (const std::string& id : placementIds) {
    if (id.empty()) continue;
    placements_.insert(id);
    Send({AdNetworkEvent::Kind::Loaded, true, id, {}, {}, false});
  }
}

bool DesktopAdNetworkSdk::IsReady(const std::string& placementId) {
  return initialized_ && showing_.empty() && placements_.count(placementId) > 0;
}

void DesktopAdNetworkSdk::Show(const std::string& placementId) {
  if (!OnShowRequested.HasSubscribers())
    throw std::runtime_error("no ad overlay to show the video");
  // Set before the event is raised, because an overlay may answer inside it and Finish ignores any
  // id other than the one showing.
  showing_ = placementId;
  OnShowRequested.Raise(placementId);
}

void DesktopAdNetworkSdk::Finish(const std::string& placementId, bool watchedToEnd) {
  if (showing_.empty() || placementId != showing_) return;
  // Cleared before the events go out, so a callback that asks IsReady already finds the slot free.
  showing_.clear();
  if (watchedToEnd) Send({AdNetworkEvent::Kind::Rewarded, true, placementId, {}, {}, false});
  Send({AdNetworkEvent::Kind::Closed, true, placementId, {}, {}, watchedToEnd});
}

void DesktopAdNetworkSdk::Send(const AdNetworkEvent& event) {
  Callback callback;
  {
    // Only the copy is made under the lock; the callback runs outside it and can call Subscribe or
    // Unsubscribe without deadlocking.
    std::lock_guard guard(callbackLock_);
    callback = callback_;
  }
  if (callback) callback(event);
}

}  // namespace game
