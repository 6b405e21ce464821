/*
 * Races a provider's answer against a deadline and settles one completion with whichever comes
 * first. LoginAsync parks an entry in pending_ and attaches a continuation to the provider's
 * completion; the continuation ends in Finish, while Update sweeps out entries that are answered
 * or overdue. Logout clears the account state that a successful Finish sets.
 */
#include "game/Session/LoginService.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace game {

eng::Completion<LoginResult> LoginService::LoginAsync(
    const std::shared_ptr<ILoginProvider>& provider) {
  eng::Completion<LoginResult> out;
  if (!provider) {
    Finish(out, LoginResult::Failed("", "登录服务不存在。"));
    return out;
  }
  // Copied now, since the continuation holds no provider to ask later.
  const std::string channelId = provider->ChannelId();
  if (!provider->IsAvailable()) {
    Finish(out, LoginResult::Failed(channelId, provider->DisplayName() + " 当前不可用。"));
    return out;
  }
  eng::Completion<LoginResult> inner;
  // A provider that throws has no pending entry yet, so finishing here is all the cleanup needed.
  try {
    inner = provider->LoginAsync();
  } catch (const std::exception& error) {
    eng::Log::Error("[LoginService] Login failed: " + std::string(error.what()));
    Finish(out, LoginResult::Failed(channelId, error.what()));
    return out;
  }
  // The pending entry keeps the provider alive while it is waited on; the continuation holds no
  // provider, so an answer that never comes leaves no cycle behind.
  pending_.push_back({out, channelId, eng::Time::UnscaledTime() + loginTimeoutSeconds, provider});
  // The answer may come after this component is gone; the Ref then gives null, and the caller's
  // completion is still settled, without account or event.
  eng::Ref<LoginService> self(this);
  inner.Then([self, out, channelId](const eng::Completion<LoginResult>& done) mutable {
    LoginResult result;
    if (done.Succeeded()) {
      result = done.Value();
    } else if (done.Error().empty()) {
      result = LoginResult::Failed(channelId, "登录没有返回结果。");
    } else {
      eng::Log::Error("[LoginService] Login failed: " + done.Error());
      result = LoginResult::Failed(channelId, done.Error());
    }
    if (LoginService* service = self.Get()) {
      service->Finish(out, result);
    } else {
      out.TrySetResult(result);
    }
  });
  return out;
}

void LoginService::Finish(eng::Completion<LoginResult>& out, const LoginResult& result) {
  if (out.IsCompleted()) return;  // timed out already: the late answer is dropped
  if (result.success) {
    current_ = result;
    if (setCurrentAccount) setCurrentAccount(result.channelId, result.userId);
    LoggedIn.Raise(result);
  }
  out.TrySetResult(result);
}

void LoginService::Update() {
  if (pending_.empty()) return;
  const float now = eng::Time::UnscaledTime();
  // Expired entries leave pending_ before any is completed: a waiter that starts a new login would
  // push into the vector and invalidate the loop's iterator.
  std::vector<PendingLogin> expired;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->result.IsCompleted()) {
      // An answered entry stays until this sweep, which also drops its hold on the provider.
      it = pending_.erase(it);
    } else if (now >= it->deadline) {
      // With the default 30 seconds, a login begun at 100 expires in the first update at 130 or
      // later.
      expired.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingLogin& p : expired) {
    eng::Log::Warning("[LoginService] Login timed out: channel " + p.channelId);
    p.result.TrySetResult(LoginResult::Failed(p.channelId, kTimeoutMessage));
  }
}

void LoginService::Logout(const std::shared_ptr<ILoginProvider>& provider) {
  if (provider) provider->Logout();
  current_.reset();
  if (clearCurrentAccount) clearCurrentAccount();
  LoggedOut.Raise();
}

}  // namespace game
