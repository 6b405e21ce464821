/*
 * Resolves channel ids through NormalizeChannelId, so the enabled check and provider creation
 * accept the same spellings. Providers are new per call, but the Zelv ones share the SDK and the
 * session made in the constructor. CreateCurrent wraps such a provider as the default platform.
 */
#include "game/Platform/PlatformServiceFactory.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Text.h"
#include "game/Platform/BasicPlatformService.h"
#include "game/Platform/Implementations/EditorBypassLoginProvider.h"
#include "game/Platform/Implementations/OfflineLoginProvider.h"
#include "game/Platform/Implementations/QuorvaLoginProvider.h"
#include "game/Platform/LoginChannelIds.h"

namespace game {

PlatformServiceFactory::PlatformServiceFactory(std::shared_ptr<StoreLoginSdk> storeSdk,
                                               std::string gameId)
    : storeSdk_(std::move(storeSdk)),
      gameId_(std::move(gameId)),
      zelvSession_(std::make_shared<ZelvLoginProvider::SessionState>()) {}

// For example, " Channel_ZELV " becomes "zelv", whereas "channel_offline" keeps its prefix and is
// then unknown to CreateLoginProvider.
std::string PlatformServiceFactory::NormalizeChannelId(std::string_view channelId) {
  if (eng::Text::IsBlank(channelId)) return "";
  std::string id = eng::Text::ToLowerAscii(eng::Text::Trim(channelId));
  if (id == "channel_zelv") return LoginChannelIds::Zelv;
  if (id == "channel_quorva") return LoginChannelIds::Quorva;
  return id;
}

bool PlatformServiceFactory::IsChannelEnabled(std::string_view channelId) {
  return NormalizeChannelId(channelId) == LoginChannelIds::Zelv;
}

// IsChannelEnabled is not consulted here: a Quorva or editor id still yields a provider, and the
// caller has to ask its IsAvailable.
std::shared_ptr<ILoginProvider> PlatformServiceFactory::CreateLoginProvider(
    std::string_view channelId) const {
  const std::string id = NormalizeChannelId(channelId);
  if (id == LoginChannelIds::Editor) return std::make_shared<EditorBypassLoginProvider>();
  if (id == LoginChannelIds::Quorva) return std::make_shared<QuorvaLoginProvider>();
  if (id == LoginChannelIds::Zelv)
    return std::make_shared<ZelvLoginProvider>(storeSdk_, zelvSession_, gameId_);
  if (id == LoginChannelIds::Offline) return std::make_shared<OfflineLoginProvider>();
  throw std::invalid_argument("Unknown login channel: " + std::string(channelId));
}

std::shared_ptr<IPlatformService> PlatformServiceFactory::CreateCurrent() const {
  return std::make_shared<BasicPlatformService>(LoginChannelIds::Zelv, "泽维游盒",
                                                CreateLoginProvider(LoginChannelIds::Zelv));
}

}  // namespace game
