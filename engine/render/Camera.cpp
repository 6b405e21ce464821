/*
 * Converts between world, viewport and screen points through one visible rectangle, built from the
 * camera's position, orthographic size and pixel aspect. Screen conversions pass through viewport
 * space in both directions. The object's rotation and scale play no part.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace eng {

Camera* Camera::Main() {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  Camera* first = nullptr;
  Camera* main = nullptr;
  scene->ForEachTracked<Camera>([&](Camera& c) {
    // The visit cannot stop early, so once a main camera is found the remaining ones are skipped.
    if (main || !c.Enabled()) return;
    if (c.main_) main = &c;
    if (!first) first = &c;
  });
  return main ? main : first;
}

Vector2 Camera::PixelSize() const {
  // Both sides must be positive; the default of zero means no override.
  if (pixelOverride_.x > 0 && pixelOverride_.y > 0) return pixelOverride_;
  const Vector2 s = Screen::Size();
  // A floor of one pixel keeps Aspect and ScreenToWorldPoint from dividing by zero.
  return {s.x > 0 ? s.x : 1.0f, s.y > 0 ? s.y : 1.0f};
}

float Camera::Aspect() const {
  const Vector2 s = PixelSize();
  return s.x / s.y;
}

// With size 5 on a screen 1080 pixels high, 10 units are visible, so 108 pixels per unit.
float Camera::PixelsPerUnit() const { return PixelSize().y / (2.0f * orthographicSize_); }

Vector2 Camera::VisibleSize() const {
  return {2.0f * orthographicSize_ * Aspect(), 2.0f * orthographicSize_};
}

Vector2 Camera::VisibleMin() const {
  const Vector3 p = GetTransform().Position();
  const Vector2 size = VisibleSize();
  return {p.x - size.x * 0.5f, p.y - size.y * 0.5f};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector2 lo = VisibleMin();
  const Vector2 size = VisibleSize();
  // Only x and y are normalised; z stays a distance in world units.
  return {(world.x - lo.x) / size.x, (world.y - lo.y) / size.y,
          world.z - GetTransform().Position().z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Vector2 lo = VisibleMin();
  const Vector2 size = VisibleSize();
  return {lo.x + viewport.x * size.x, lo.y + viewport.y * size.y,
          GetTransform().Position().z + viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  const Vector2 px = PixelSize();
  return {v.x * px.x, v.y * px.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector2 px = PixelSize();
  return ViewportToWorldPoint({screen.x / px.x, screen.y / px.y, screen.z});
}

}  // namespace eng
