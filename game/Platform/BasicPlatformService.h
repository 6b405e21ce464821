/*
 * Serves the channel id, display name and login provider it was built with; it has no setters, so
 * they stay fixed for its lifetime.
 */
#pragma once

#include <memory>
#include <string>

#include "game/Platform/IPlatformService.h"

namespace game {

// A platform given by three fixed values.
class BasicPlatformService : public IPlatformService {
 public:
  BasicPlatformService(std::string channelId, std::string displayName,
                       std::shared_ptr<ILoginProvider> login)
      : channelId_(std::move(channelId)),
        displayName_(std::move(displayName)),
        login_(std::move(login)) {}

  std::string ChannelId() const override { return channelId_; }
  std::string DisplayName() const override { return displayName_; }
  // Callers share the one provider handed to the constructor, and get null if that was null.
  std::shared_ptr<ILoginProvider> Login() const override { return login_; }

 private:
  std::string channelId_;
  std::string displayName_;
  std::shared_ptr<ILoginProvider> login_;
};

}  // namespace game
