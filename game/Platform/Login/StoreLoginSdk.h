#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/Platform/Login/StoreLoginUser.h"

namespace game {

// The store channel's login SDK as the game uses it. Listener calls may arrive on any thread.
// Implementations: the desktop stand-in and the tests' fake.
class StoreLoginSdk {
 public:
  enum class Orientation { Portrait, Landscape };

  class InitListener {
   public:
    virtual ~InitListener() = default;
    virtual void OnSucceed() = 0;
    virtual void OnFailed(int32_t code, const std::string& message) = 0;
  };

  class UserListener {
   public:
    virtual ~UserListener() = default;
    virtual void OnLoginSucceed(const std::optional<StoreLoginUser>& user) = 0;
    virtual void OnLoginFailed(int32_t code, const std::string& message) = 0;
    virtual void OnSwitchUser(const std::optional<StoreLoginUser>& user) = 0;
  };

  virtual ~StoreLoginSdk() = default;
  // Answers the listener exactly once, later or inside the call.
  virtual void Initialize(const std::string& appKey, Orientation orientation,
                          std::shared_ptr<InitListener> listener) = 0;
  // Replaces the listener of an earlier call.
  virtual void SetUserListener(std::shared_ptr<UserListener> listener) = 0;
  virtual std::optional<StoreLoginUser> GetCurrentUser() = 0;
  // Answered through the user listener.
  virtual void Login() = 0;
  virtual void Logout() = 0;
};

}  // namespace game
