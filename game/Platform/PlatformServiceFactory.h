#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/Platform/IPlatformService.h"
#include "game/Platform/Implementations/ZelvLoginProvider.h"
#include "game/Platform/Login/ILoginProvider.h"
#include "game/Platform/Login/StoreLoginSdk.h"

namespace game {

// Maps channel ids to login providers. Made once at the composition root with the store's
// login SDK; every store provider it makes shares one SDK initialisation for the run.
class PlatformServiceFactory {
 public:
  PlatformServiceFactory(std::shared_ptr<StoreLoginSdk> storeSdk, std::string gameId);

  // Trimmed and lower-cased; "channel_zelv" and "channel_quorva" lose their prefix; blank is "".
  static std::string NormalizeChannelId(std::string_view channelId);
  static bool IsChannelEnabled(std::string_view channelId);

  // A new provider per call; an unknown id throws std::invalid_argument naming the id as given.
  std::shared_ptr<ILoginProvider> CreateLoginProvider(std::string_view channelId) const;
  std::shared_ptr<IPlatformService> CreateCurrent() const;

 private:
  std::shared_ptr<StoreLoginSdk> storeSdk_;
  std::string gameId_;
  std::shared_ptr<ZelvLoginProvider::SessionState> zelvSession_;
};

}  // namespace game
