#pragma once

#include "engine/core/Vector2.h"
#include "engine/ui/RaycastResult.h"

namespace eng {

class GameObject;

// What pointer handlers are told. Object pointers are valid during the call only.
struct PointerEventData {
  int pointerId = 0;  // one primary pointer
  int button = 0;     // 0 = primary (left mouse button or a touch)
  Vector2 position;
  Vector2 delta;          // movement since the previous pointer event
  Vector2 pressPosition;  // where the press began
  float clickTime = 0;    // unscaled time of the last click
  int clickCount = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  RaycastResult pointerCurrentRaycast;    // topmost hit at `position`
  RaycastResult pointerPressRaycast;      // topmost hit when the press began
  GameObject* pointerEnter = nullptr;     // the hovered object
  GameObject* pointerPress = nullptr;     // receives up and click
  GameObject* rawPointerPress = nullptr;  // the object hit by the press
  GameObject* pointerDrag = nullptr;      // receives the drag events
};

}  // namespace eng
