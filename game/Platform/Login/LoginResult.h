#pragma once

#include <string>
#include <string_view>

namespace game {

// The outcome of one login. Made only by Success and Failed; no text is ever missing, and a
// result is never logged whole (the token stays out of the log).
struct LoginResult {
  bool success = false;
  std::string channelId;
  std::string userId;
  std::string accessToken;
  std::string nickname;
  std::string errorMessage;

  static LoginResult Success(std::string_view channelId, std::string_view userId,
                             std::string_view accessToken, std::string_view nickname);
  static LoginResult Failed(std::string_view channelId, std::string_view errorMessage);
};

}  // namespace game
