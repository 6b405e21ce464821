/*
 * Ties availability to the factory's channel switch and answers each login inside the call with a
 * failed result, not a completion error, so callers find the reason in errorMessage.
 */
#include "game/Platform/Implementations/QuorvaLoginProvider.h"

#include "game/Platform/LoginChannelIds.h"
#include "game/Platform/PlatformServiceFactory.h"

namespace game {

std::string QuorvaLoginProvider::ChannelId() const { return LoginChannelIds::Quorva; }

bool QuorvaLoginProvider::IsAvailable() const {
  return PlatformServiceFactory::IsChannelEnabled(LoginChannelIds::Quorva);
}

eng::Completion<LoginResult> QuorvaLoginProvider::LoginAsync() {
  return eng::Completion<LoginResult>::FromResult(
      LoginResult::Failed(LoginChannelIds::Quorva, "Quorva 登录 SDK 尚未接入。"));
}

}  // namespace game
