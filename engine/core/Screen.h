#pragma once

#include "engine/core/Vector2.h"

namespace eng {

// Screen size in pixels, from the current engine's backend (0 without an engine).
class Screen {
 public:
  static int Width();
  static int Height();
  static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
};

}  // namespace eng
