#pragma once

#include "game/Platform/Login/ILoginProvider.h"

namespace game {

// A second store channel, prepared but never enabled: its login always fails.
class QuorvaLoginProvider : public ILoginProvider {
 public:
  std::string ChannelId() const override;
  std::string DisplayName() const override { return "Quorva"; }
  bool IsAvailable() const override;
  eng::Completion<LoginResult> LoginAsync() override;
  void Logout() override {}
};

}  // namespace game
