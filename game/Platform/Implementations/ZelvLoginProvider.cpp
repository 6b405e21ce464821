/*
 * Runs a store sign-in as a chain: LoginAsync waits for EnsureInitializedAsync, then
 * LoginAndroidAsync answers from the SDK's current user or calls Login and parks the completion in
 * loginCompletion_. The SDK's answers come back through the two listener proxies, which call
 * CompleteInit and CompleteLogin. Initialisation state sits in the shared session, while a pending
 * login belongs to one provider. The provider must be owned by a shared_ptr before LoginAsync,
 * since the proxies and continuations reach it through weak_from_this.
 */
#include "game/Platform/Implementations/ZelvLoginProvider.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Text.h"
#include "game/Platform/Implementations/ZelvInitListenerProxy.h"
#include "game/Platform/Implementations/ZelvUserListenerProxy.h"
#include "game/Platform/LoginChannelIds.h"
#include "game/Platform/PlatformServiceFactory.h"

namespace game {

void ZelvLoginProvider::OnMainThread(const std::weak_ptr<ZelvLoginProvider>& provider,
                                     std::function<void(ZelvLoginProvider&)> action) {
  // The weak pointer is locked when the action runs, not when it is posted, so a queued answer
  // does not keep the provider alive.
  auto run = [provider, action = std::move(action)]() {
    if (const auto p = provider.lock()) action(*p);
  };
  if (eng::MainThreadQueue::IsMainThread()) {
    run();
  } else {
    eng::MainThreadQueue::Post(std::move(run));
  }
}

ZelvLoginProvider::ZelvLoginProvider(std::shared_ptr<StoreLoginSdk> sdk,
                                     std::shared_ptr<SessionState> session, std::string gameId)
    : sdk_(std::move(sdk)), session_(std::move(session)), gameId_(std::move(gameId)) {
  // Later code reads session_ without a null check. A provider given no session gets its own and
  // shares no initialisation.
  if (!session_) session_ = std::make_shared<SessionState>();
}

std::string ZelvLoginProvider::ChannelId() const { return LoginChannelIds::Zelv; }
std::string ZelvLoginProvider::DisplayName() const { return "泽维游盒"; }
bool ZelvLoginProvider::IsAvailable() const {
  return PlatformServiceFactory::IsChannelEnabled(LoginChannelIds::Zelv);
}

void ZelvLoginProvider::Logout() {
  if (sdk_) sdk_->Logout();
}

LoginResult ZelvLoginProvider::BuildSuccessResult(const std::optional<StoreLoginUser>& user) {
  // A user without an id would sign in as the guest account; treat it as no user.
  if (!user || eng::Text::IsBlank(user->userId))
    return LoginResult::Failed(LoginChannelIds::Zelv, "泽维游盒登录没有返回用户信息。");
  return LoginResult::Success(LoginChannelIds::Zelv, user->userId, user->accessToken,
                              user->nickname);
}

void ZelvLoginProvider::EnsureUserListener() {
  if (!userListener_) userListener_ = std::make_shared<ZelvUserListenerProxy>(weak_from_this());
  // Set again at each login, because the SDK keeps one user listener and another provider on the
  // same SDK may have replaced it.
  sdk_->SetUserListener(userListener_);
}

eng::Completion<bool> ZelvLoginProvider::EnsureInitializedAsync() {
  EnsureUserListener();
  if (session_->isInitialized) return eng::Completion<bool>::FromResult(true);
  // A login that arrives while the SDK is still starting, even from another provider, waits on the
  // same completion instead of calling Initialize twice.
  if (session_->isInitializing && session_->initCompletion) return *session_->initCompletion;
  session_->isInitializing = true;
  session_->initCompletion = eng::Completion<bool>();
  // This copy shares its state with the stored completion, so an answer given inside Initialize
  // reaches the caller too.
  const eng::Completion<bool> pending = *session_->initCompletion;
  initListener_ = std::make_shared<ZelvInitListenerProxy>(weak_from_this());
  try {
    sdk_->Initialize(gameId_, StoreLoginSdk::Orientation::Portrait, initListener_);
  } catch (const std::exception& error) {
    // Otherwise every later login would wait on an initialisation that never answers.
    CompleteInit(false, error.what());
    throw;
  }
  return pending;
}

void ZelvLoginProvider::CompleteInit(bool succeeded, const std::string& message) {
  // Both flags are settled before the completion is answered, in case a waiting continuation runs
  // inside TrySetResult and logs in again.
  session_->isInitializing = false;
  session_->isInitialized = succeeded;
  if (!succeeded && !eng::Text::IsBlank(message))
    eng::Log::Error("[ZelvLoginProvider] Init failed: " + message);
  if (session_->initCompletion) session_->initCompletion->TrySetResult(succeeded);
}

void ZelvLoginProvider::CompleteLogin(const LoginResult& result) {
  // The field is emptied before the waiter is answered, so a continuation that logs in again does
  // not join the finished login. Moving from an optional leaves it engaged, hence the reset. With
  // no login waiting, the result is dropped.
  std::optional<eng::Completion<LoginResult>> waiting = std::move(loginCompletion_);
  loginCompletion_.reset();
  if (waiting) waiting->TrySetResult(result);
}

// A missing SDK or a throwing Initialize leaves this call as an exception; later failures arrive
// through the returned completion.
eng::Completion<LoginResult> ZelvLoginProvider::LoginAsync() {
  if (!sdk_) throw std::runtime_error("泽维游盒登录 SDK 不可用。");
  eng::Completion<LoginResult> out;
  eng::Completion<bool> init = EnsureInitializedAsync();
  std::weak_ptr<ZelvLoginProvider> self = weak_from_this();
  init.Then([self, out](const eng::Completion<bool>& done) mutable {
    const auto provider = self.lock();
    if (!provider) {
      // The empty error is ILoginProvider's sign for a provider that gave no result.
      out.TrySetError("");
      return;
    }
    if (!done.Succeeded() || !done.Value()) {
      out.TrySetResult(LoginResult::Failed(LoginChannelIds::Zelv, "泽维游盒 SDK 初始化失败。"));
      return;
    }
    try {
      provider->LoginAndroidAsync(out);
    } catch (const std::exception& error) {
      out.TrySetError(error.what());
    }
  });
  return out;
}

void ZelvLoginProvider::LoginAndroidAsync(eng::Completion<LoginResult> out) {
  if (const std::optional<StoreLoginUser> user = sdk_->GetCurrentUser()) {
    out.TrySetResult(BuildSuccessResult(user));
    return;
  }
  const auto forward = [out](const eng::Completion<LoginResult>& done) mutable {
    if (done.Succeeded()) {
      out.TrySetResult(done.Value());
    } else {
      out.TrySetError(done.Error());
    }
  };
  // A login is already waiting on the SDK, so this caller receives a copy of its outcome, value or
  // error, and the SDK is asked only once.
  if (loginCompletion_) {
    loginCompletion_->Then(forward);
    return;
  }
  // Stored before Login, because the SDK may answer inside the call and CompleteLogin would then
  // find nothing to complete.
  loginCompletion_ = out;
  sdk_->Login();
}

}  // namespace game
