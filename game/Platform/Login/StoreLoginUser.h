#pragma once

#include <string>

namespace game {

// A user signed in to the store's login SDK.
struct StoreLoginUser {
  std::string userId;
  std::string accessToken;
  std::string nickname;
};

}  // namespace game
