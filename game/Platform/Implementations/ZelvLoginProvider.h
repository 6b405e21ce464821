#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Completion.h"
#include "game/Platform/Login/ILoginProvider.h"
#include "game/Platform/Login/StoreLoginSdk.h"

namespace game {

class ZelvInitListenerProxy;
class ZelvUserListenerProxy;

// Signs in through the store channel's login SDK. The SDK is initialised once per run for every
// provider the factory made (they share one SessionState); a login first reuses the user already
// signed in to the SDK, else asks the SDK to sign in and waits for its user listener. Listener
// calls from other threads are handed to the main thread, so every state change happens there.
// A failed or throwing initialisation leaves the next login free to initialise again.
class ZelvLoginProvider : public ILoginProvider,
                          public std::enable_shared_from_this<ZelvLoginProvider> {
 public:
  // Shared by every provider of one factory: the SDK's initialisation for the run.
  struct SessionState {
    bool isInitialized = false;
    bool isInitializing = false;
    std::optional<eng::Completion<bool>> initCompletion;
  };

  ZelvLoginProvider(std::shared_ptr<StoreLoginSdk> sdk, std::shared_ptr<SessionState> session,
                    std::string gameId);

  std::string ChannelId() const override;
  std::string DisplayName() const override;
  bool IsAvailable() const override;
  eng::Completion<LoginResult> LoginAsync() override;
  void Logout() override;

  // The listeners' entry points (main thread).
  void CompleteInit(bool succeeded, const std::string& message);
  void CompleteLogin(const LoginResult& result);
  static LoginResult BuildSuccessResult(const std::optional<StoreLoginUser>& user);
  // Runs an SDK answer for the provider on the main thread: at once when already there, else
  // through the main-thread queue. The provider is held weakly; an answer for one that is gone
  // is dropped.
  static void OnMainThread(const std::weak_ptr<ZelvLoginProvider>& provider,
                           std::function<void(ZelvLoginProvider&)> action);

 private:
  eng::Completion<bool> EnsureInitializedAsync();
  void EnsureUserListener();
  void LoginAndroidAsync(eng::Completion<LoginResult> out);

  std::shared_ptr<StoreLoginSdk> sdk_;
  std::shared_ptr<SessionState> session_;
  std::string gameId_;
  std::optional<eng::Completion<LoginResult>> loginCompletion_;
  std::shared_ptr<ZelvUserListenerProxy> userListener_;
  std::shared_ptr<ZelvInitListenerProxy> initListener_;
};

}  // namespace game
