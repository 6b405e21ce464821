#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Completion.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/Platform/Login/ILoginProvider.h"
#include "game/Platform/Login/LoginResult.h"

namespace game {

// Runs one login through a provider and keeps the last successful result. A provider's failure
// never faults the returned completion: it becomes a failed result. A success sets Current, hands
// the account to the save manager and raises LoggedIn, in that order, on the main thread. No wait
// is unbounded: a provider that does not answer within loginTimeoutSeconds (real time) fails the
// login with a timeout message, and its late answer is dropped.
class LoginService : public eng::Component {
 public:
  static constexpr const char* kTimeoutMessage = "登录超时，请稍后重试。";

  float loginTimeoutSeconds = 30.f;

  // The save manager's account calls, handed over at the composition root; empty without one.
  std::function<void(const std::string& channelId, const std::string& userId)> setCurrentAccount;
  std::function<void()> clearCurrentAccount;

  eng::Event<const LoginResult&> LoggedIn;
  eng::Event<> LoggedOut;

  eng::Completion<LoginResult> LoginAsync(const std::shared_ptr<ILoginProvider>& provider);
  void Logout(const std::shared_ptr<ILoginProvider>& provider);

  const std::optional<LoginResult>& Current() const { return current_; }
  bool IsLoggedIn() const { return current_ && current_->success; }

  void Update() override;

 private:
  struct PendingLogin {
    eng::Completion<LoginResult> result;
    std::string channelId;
    float deadline = 0.f;
    std::shared_ptr<ILoginProvider> provider;
  };

  // Completes the login once; a success first updates Current, the account and LoggedIn.
  void Finish(eng::Completion<LoginResult>& out, const LoginResult& result);

  std::optional<LoginResult> current_;
  std::vector<PendingLogin> pending_;
};

}  // namespace game
