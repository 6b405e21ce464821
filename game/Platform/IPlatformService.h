#pragma once

#include <memory>
#include <string>

#include "game/Platform/Login/ILoginProvider.h"

namespace game {

// The store platform the game runs on and its login.
class IPlatformService {
 public:
  virtual ~IPlatformService() = default;
  virtual std::string ChannelId() const = 0;
  virtual std::string DisplayName() const = 0;
  virtual std::shared_ptr<ILoginProvider> Login() const = 0;
};

}  // namespace game
