#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "game/Platform/Login/StoreLoginSdk.h"

// A scriptable store login SDK: records calls and keeps the listeners, so a test answers when it
// likes (on the calling thread, from a second thread, or never).
class FakeStoreLoginSdk : public game::StoreLoginSdk {
 public:
  int initializeCalls = 0;
  int loginCalls = 0;
  int logoutCalls = 0;
  bool throwOnInitialize = false;
  std::string lastAppKey;
  std::optional<game::StoreLoginUser> currentUser;
  std::shared_ptr<InitListener> initListener;
  std::shared_ptr<UserListener> userListener;

  void Initialize(const std::string& appKey, Orientation,
                  std::shared_ptr<InitListener> listener) override {
    ++initializeCalls;
    lastAppKey = appKey;
    if (throwOnInitialize) throw std::runtime_error("sdk missing");
    initListener = std::move(listener);
  }
  void SetUserListener(std::shared_ptr<UserListener> listener) override {
    userListener = std::move(listener);
  }
  std::optional<game::StoreLoginUser> GetCurrentUser() override { return currentUser; }
  void Login() override { ++loginCalls; }
  void Logout() override { ++logoutCalls; }

  template <class F>
  static void OnSecondThread(F&& f) {
    std::thread(std::forward<F>(f)).join();
  }
  static game::StoreLoginUser User(std::string id) {
    return {std::move(id), "token-" + id, "nick"};
  }
};
