#pragma once

#include <string>

#include "game/Platform/Login/ILoginProvider.h"

namespace game {

// The development bypass: signs in at once as the guest, and only in development builds.
class EditorBypassLoginProvider : public ILoginProvider {
 public:
  std::string editorToken = "editor_bypass_token";

  std::string ChannelId() const override;
  std::string DisplayName() const override { return "Editor 免登录"; }
  bool IsAvailable() const override;
  eng::Completion<LoginResult> LoginAsync() override {
    return eng::Completion<LoginResult>::FromResult(
        LoginResult::Success("", "", editorToken, "Editor"));
  }
  void Logout() override {}
};

}  // namespace game
