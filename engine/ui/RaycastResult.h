#pragma once

#include "engine/core/Vector2.h"

namespace eng {

class Canvas;
class GameObject;
class Graphic;

// One UI element under a screen point. Valid during the frame it was made in.
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  int depth = 0;         // draw position within its canvas; higher draws above
  int sortingLayer = 0;  // overlay canvases draw in the default layer
  int sortingOrder = 0;  // the canvas's sort order
  int index = 0;         // position in the result list, topmost first
  Vector2 screenPosition;
};

}  // namespace eng
