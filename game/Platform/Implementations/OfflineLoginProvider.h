#pragma once

#include <string>

#include "game/Platform/Login/ILoginProvider.h"

namespace game {

// Signs in at once as the guest: empty channel and user ids, which the save manager reads as
// its guest account.
class OfflineLoginProvider : public ILoginProvider {
 public:
  std::string offlineToken = "offline_guest";

  std::string ChannelId() const override;
  std::string DisplayName() const override { return "离线登录"; }
  bool IsAvailable() const override { return true; }
  eng::Completion<LoginResult> LoginAsync() override {
    return eng::Completion<LoginResult>::FromResult(
        LoginResult::Success("", "", offlineToken, "Offline"));
  }
  void Logout() override {}
};

}  // namespace game
