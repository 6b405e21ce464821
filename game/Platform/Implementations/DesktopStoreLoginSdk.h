#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "game/Platform/Login/StoreLoginSdk.h"

namespace game {

// The store login of the desktop game: one local player whose user id is made once and kept in
// the persistent data folder ("platform/desktop_user.json"), so the same account and save come
// back at every start. Answers on the main thread, inside the call.
class DesktopStoreLoginSdk : public StoreLoginSdk {
 public:
  static constexpr const char* kFolder = "platform";
  static constexpr const char* kFile = "desktop_user.json";
  // The file holds one id; a larger one is refused unread.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  void Initialize(const std::string& appKey, Orientation orientation,
                  std::shared_ptr<InitListener> listener) override;
  void SetUserListener(std::shared_ptr<UserListener> listener) override {
    userListener_ = std::move(listener);
  }
  std::optional<StoreLoginUser> GetCurrentUser() override { return current_; }
  void Login() override;
  void Logout() override { current_.reset(); }

  // The local player, made and stored on first use. A file that cannot be read is renamed aside
  // (".unreadable-" and the time) and the id taken from this channel's newest save in the saves
  // folder; only without one is a new id made.
  StoreLoginUser LocalUser() const;

 private:
  static std::optional<std::string> RecoverUserId();

  std::shared_ptr<UserListener> userListener_;
  std::optional<StoreLoginUser> current_;
};

}  // namespace game
