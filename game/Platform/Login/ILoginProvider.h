#pragma once

#include <string>

#include "engine/core/Completion.h"
#include "game/Platform/Login/LoginResult.h"

namespace game {

// One way to sign in. LoginAsync may complete inside the call (the guest providers) or later;
// a completion with an error carries the failure's message, and one with an empty error means
// the provider gave no result.
class ILoginProvider {
 public:
  virtual ~ILoginProvider() = default;
  virtual std::string ChannelId() const = 0;
  virtual std::string DisplayName() const = 0;
  virtual bool IsAvailable() const = 0;
  virtual eng::Completion<LoginResult> LoginAsync() = 0;
  virtual void Logout() = 0;
};

}  // namespace game
