/*
 * Feeds the SDK's sign-in answers, failures and user switches into CompleteLogin, crossing to the
 * main thread with copies of the SDK's arguments. Whichever arrives first settles the waiting
 * login.
 */
#include "game/Platform/Implementations/ZelvUserListenerProxy.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/Platform/Implementations/ZelvLoginProvider.h"
#include "game/Platform/LoginChannelIds.h"

namespace game {

ZelvUserListenerProxy::ZelvUserListenerProxy(std::weak_ptr<ZelvLoginProvider> provider)
    : provider_(std::move(provider)) {}

void ZelvUserListenerProxy::OnLoginSucceed(const std::optional<StoreLoginUser>& user) {
  ZelvLoginProvider::OnMainThread(provider_, [user](ZelvLoginProvider& p) {
    p.CompleteLogin(ZelvLoginProvider::BuildSuccessResult(user));
  });
}

void ZelvUserListenerProxy::OnLoginFailed(int32_t code, const std::string& message) {
  const std::string text = "泽维游盒登录失败 code:" + std::to_string(code) + " message:" + message;
  ZelvLoginProvider::OnMainThread(provider_, [text](ZelvLoginProvider& p) {
    p.CompleteLogin(LoginResult::Failed(LoginChannelIds::Zelv, text));
  });
}

void ZelvUserListenerProxy::OnSwitchUser(const std::optional<StoreLoginUser>& user) {
  // Logged even when no provider waits any more.
  eng::Log::Info("[ZelvLoginProvider] Switch user: " + (user ? user->userId : std::string()));
  // A switch during a pending login completes it with the new user. With none pending,
  // CompleteLogin drops the result, so the switch changes nothing in the provider.
  ZelvLoginProvider::OnMainThread(provider_, [user](ZelvLoginProvider& p) {
    p.CompleteLogin(ZelvLoginProvider::BuildSuccessResult(user));
  });
}

}  // namespace game
