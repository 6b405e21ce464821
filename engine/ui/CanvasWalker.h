#pragma once

#include <functional>

#include "engine/ui/Affine2D.h"

namespace eng {

class Canvas;
class Graphic;

// State of one graphic met while walking a canvas in draw order.
struct CanvasWalkItem {
  Graphic* graphic = nullptr;
  Affine2D toScreen;           // graphic local space to the canvas's output space
  float groupAlpha = 1;        // product of the canvas groups above
  bool blocksRaycasts = true;  // no canvas group above turns hits off
};

// Visits every active, enabled graphic of a canvas in draw order (hierarchy order, parents before
// children, earlier siblings first), with the accumulated placement and canvas-group state.
class CanvasWalker {
 public:
  static void Walk(Canvas& canvas, const std::function<void(const CanvasWalkItem&)>& visit);
};

}  // namespace eng
