/*
 * Builds login outcomes from a default LoginResult and copies the given views into its own
 * strings, so the caller's buffers need not outlive it.
 */
#include "game/Platform/Login/LoginResult.h"

namespace game {

LoginResult LoginResult::Success(std::string_view channelId, std::string_view userId,
                                 std::string_view accessToken, std::string_view nickname) {
  LoginResult r;
  r.success = true;
  r.channelId = channelId;
  r.userId = userId;
  r.accessToken = accessToken;
  r.nickname = nickname;
  return r;
}

LoginResult LoginResult::Failed(std::string_view channelId, std::string_view errorMessage) {
  // success keeps its default of false, and the user fields stay empty.
  LoginResult r;
  r.channelId = channelId;
  r.errorMessage = errorMessage;
  return r;
}

}  // namespace game
