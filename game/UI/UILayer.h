#pragma once

#include <cstdint>

namespace game {

// Panel layers; each has its own container under the UI manager.
enum class UILayer : std::int32_t {
  Base = 0,
  Popup = 1,
  Overlay = 2,
};

}  // namespace game
