#pragma once

#include <cstdint>

namespace game {

// How a node shows the run's progress; the fog decides whether it is shown at all.
enum class MapNodeVisualState : int32_t {
  Locked = 0,
  Reachable = 1,
  Current = 2,
  Visited = 3,
  Cleared = 4,
  HiddenUndiscovered = 5,
};

}  // namespace game
