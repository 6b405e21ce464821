#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace eng {

// An orthographic camera looking down +z at the xy plane, centred on its object's position.
// orthographicSize is half the visible height in world units; the width follows the screen's
// aspect. Screen points are pixels, origin bottom-left, y up; their z is the distance in front of
// the camera.
class Camera : public Component {
 public:
  // The first active and enabled camera marked main, else the first active and enabled camera,
  // of the current scene; null when there is none.
  static Camera* Main();

  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size > 0 ? size : 0.01f; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }
  // Distance in front of the camera where its view begins. Nothing is cut by it in 2D; it is
  // where viewport points are placed when a caller wants "at the camera".
  float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
  bool IsMain() const { return main_; }
  void SetMain(bool main) { main_ = main; }

  // The screen the camera maps to: the backend's screen unless overridden (render targets,
  // tests).
  Vector2 PixelSize() const;
  void SetPixelSizeOverride(Vector2 size) { pixelOverride_ = size; }
  float Aspect() const;
  // Screen pixels per world unit.
  float PixelsPerUnit() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Viewport: (0, 0) bottom-left to (1, 1) top-right of the screen.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // World rectangle the camera sees: min corner and size.
  Vector2 VisibleMin() const;
  Vector2 VisibleSize() const;

 private:
  float orthographicSize_ = 5;
  float nearClipPlane_ = 0.3f;
  Color background_{0.1f, 0.1f, 0.12f, 1};
  bool main_ = true;
  Vector2 pixelOverride_{};
};

}  // namespace eng
