#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/Platform/Login/StoreLoginSdk.h"

namespace game {

class ZelvLoginProvider;

// Receives the store SDK's sign-in answers and user switches and hands them to the provider that
// set it, on the main thread; an answer for a provider that is gone is dropped.
class ZelvUserListenerProxy : public StoreLoginSdk::UserListener {
 public:
  explicit ZelvUserListenerProxy(std::weak_ptr<ZelvLoginProvider> provider);

  void OnLoginSucceed(const std::optional<StoreLoginUser>& user) override;
  void OnLoginFailed(int32_t code, const std::string& message) override;
  void OnSwitchUser(const std::optional<StoreLoginUser>& user) override;

 private:
  std::weak_ptr<ZelvLoginProvider> provider_;
};

}  // namespace game
