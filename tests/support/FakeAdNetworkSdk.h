/*
 * Stands in for the ad network in tests: the code under test calls the overridden methods, while
 * the test sets the public fields, reads them back and injects events through Fire or
 * FireFromThread. An event reaches just the callback last given to Subscribe, and is dropped when
 * there is none. The mutex guards that callback alone, so the public fields must not be used from
 * two threads at once.
 */
#pragma once

#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/Ads/AdNetworkSdk.h"

// A scriptable ad network: records what the service asks, answers readiness from a set, can
// throw on initialise or show, and delivers callbacks on the calling thread or a second one.
class FakeAdNetworkSdk : public game::AdNetworkSdk {
 public:
  int initializeCalls = 0;
  // Counts down per failed call: with 2, the first two Initialize calls throw and the third
  // succeeds, leaving initializeCalls at 3.
  int initializeFailuresLeft = 0;
  bool throwOnShow = false;
  bool debugLogging = false;
  std::set<std::string> ready;
  std::vector<std::string> registered;
  std::vector<std::string> shown;

  void SetDebugLogging(bool enabled) override { debugLogging = enabled; }
  void Initialize(const std::string&, const std::string&) override {
    ++initializeCalls;
    if (initializeFailuresLeft > 0) {
      --initializeFailuresLeft;
      throw std::runtime_error("network down");
    }
  }
  void Subscribe(Callback callback) override {
    std::lock_guard guard(lock_);
    callback_ = std::move(callback);
  }
  void Unsubscribe() override {
    std::lock_guard guard(lock_);
    callback_ = nullptr;
  }
  void RegisterAutoLoadPlacements(const std::vector<std::string>& ids) override {
    registered = ids;
  }
  bool IsReady(const std::string& id) override { return ready.count(id) > 0; }
  void Show(const std::string& id) override {
    // Throws before recording, so a failed show leaves no id in shown.
    if (throwOnShow) throw std::runtime_error("player crashed");
    shown.push_back(id);
  }

  bool Subscribed() {
    std::lock_guard guard(lock_);
    return static_cast<bool>(callback_);
  }

  // Delivers on the calling thread.
  void Fire(const game::AdNetworkEvent& event) {
    // The copy is called after the lock is released; lock_ is not recursive, so a callback that
    // calls Unsubscribe while it was held would deadlock.
    Callback callback;
    {
      std::lock_guard guard(lock_);
      callback = callback_;
    }
    if (callback) callback(event);
  }
  // Delivers on a second thread and waits for it.
  void FireFromThread(const game::AdNetworkEvent& event) {
    // The caller blocks in join, so it must not hold a mutex the callback needs. An exception
    // leaving the callback here terminates the process.
    std::thread([this, event] { Fire(event); }).join();
  }

  static game::AdNetworkEvent Rewarded(std::string id) {
    return {game::AdNetworkEvent::Kind::Rewarded, true, std::move(id), {}, {}, false};
  }
  static game::AdNetworkEvent Closed(std::string id, bool earned) {
    return {game::AdNetworkEvent::Kind::Closed, true, std::move(id), {}, {}, earned};
  }
  static game::AdNetworkEvent PlayFailed(std::string id) {
    return {game::AdNetworkEvent::Kind::PlayFailed, true, std::move(id), "7", "decoder", false};
  }
  static game::AdNetworkEvent Bare(game::AdNetworkEvent::Kind kind) {
    return {kind, false, {}, {}, {}, false};
  }

 private:
  std::mutex lock_;
  Callback callback_;
};
