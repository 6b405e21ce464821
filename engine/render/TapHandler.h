#pragma once

namespace eng {

// Implemented by components that react to world taps: OnTap runs when the pointer was pressed
// and released over the same enabled 2D collider of their object (frame step 4).
class TapHandler {
 public:
  virtual ~TapHandler() = default;
  virtual void OnTap() = 0;
};

}  // namespace eng
