#pragma once

#include <string>
#include <string_view>

namespace game {

// The names and hashes derived from an account.
// Every operation accepts untrimmed texts; an empty text stands for a missing one.
class SaveIdentityHelper {
 public:
  SaveIdentityHelper() = delete;

  static constexpr std::string_view GuestIdentity = "guest";

  // A guest when either text is empty or only white space.
  static bool IsGuestAccount(std::string_view provider, std::string_view userId);
  // "guest", or the trimmed provider + ":" + the trimmed user id.
  static std::string GetIdentityString(std::string_view provider, std::string_view userId);
  // SHA-256 of the identity string as 64 lowercase hex digits (never empty, also for a guest).
  static std::string GetAccountBindingHash(std::string_view provider, std::string_view userId);
  static std::string ComputeSha256Hex(std::string_view input);
  // "save_guest.dat", or "save_" + binding hash + ".dat".
  static std::string GetSaveFileName(std::string_view provider, std::string_view userId);

  // The one white-space trim used for account texts everywhere.
  static std::string TrimText(std::string_view text);
};

}  // namespace game
