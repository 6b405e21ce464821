#pragma once

#include "engine/core/Vector2.h"

namespace eng {

// A press on the world, in screen pixels.
struct WorldPointer {
  Vector2 pressPosition{};
  Vector2 position{};
  // Set once a move of the press has gone the drag threshold from where it began (the release
  // point does not count): the gesture is a drag from then on and taps nothing.
  bool dragging = false;
};

// Implemented by components that follow presses on the world wherever they land, collider or
// not (a map the finger drags). At the world-taps step they hear each press the UI did not take,
// its moves, and its release, which also ends a press whose release fell on the UI. A press is
// told to the handlers that were active and enabled when it began.
class WorldPointerHandler {
 public:
  virtual ~WorldPointerHandler() = default;
  virtual void OnWorldPress(const WorldPointer& pointer) = 0;
  virtual void OnWorldMove(const WorldPointer& pointer) = 0;
  virtual void OnWorldRelease(const WorldPointer& pointer) = 0;
};

}  // namespace eng
