#pragma once

namespace eng {

// Implemented by components that react to world taps: OnTap runs when a press the UI did not
// take was released over the same enabled 2D collider of their object without dragging on the
// way (frame step 4; WorldTapSystem says the whole rule).
class TapHandler {
 public:
  virtual ~TapHandler() = default;
  virtual void OnTap() = 0;
};

}  // namespace eng
