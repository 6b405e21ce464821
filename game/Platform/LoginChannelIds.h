#pragma once

namespace game {

// The login channels the factory knows.
struct LoginChannelIds {
  static constexpr const char* Editor = "editor";
  static constexpr const char* Quorva = "quorva";
  static constexpr const char* Zelv = "zelv";
  static constexpr const char* Offline = "offline";
};

}  // namespace game
