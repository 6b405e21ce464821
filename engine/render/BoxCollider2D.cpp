/*
 * Tests points against a rectangle that follows its transform, and measures its world box. The
 * point test works in local space, while the bounds take the corners out to world space.
 */
#include "engine/render/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace eng {

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
  const Vector3 local = GetTransform().InverseTransformPoint({worldPoint.x, worldPoint.y, 0});
  const Vector2 o = Offset();
  // A negative size covers the same area as its positive twin.
  const float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
  // A small tolerance keeps edge points inside after the inverse transform's rounding.
  constexpr float eps = 1e-5f;
  return std::fabs(local.x - o.x) <= hx + eps && std::fabs(local.y - o.y) <= hy + eps;
}

Bounds BoxCollider2D::GetBounds() const {
  const Transform& t = GetTransform();
  const Vector2 o = Offset();
  const float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
  // Rotation can make a different corner the outermost: a unit square turned 45 degrees has bounds
  // about 1.41 wide.
  const Vector3 c[4] = {
      t.TransformPoint({o.x - hx, o.y - hy, 0}), t.TransformPoint({o.x - hx, o.y + hy, 0}),
      t.TransformPoint({o.x + hx, o.y + hy, 0}), t.TransformPoint({o.x + hx, o.y - hy, 0})};
  Vector3 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  return Bounds{(lo + hi) * 0.5f, hi - lo};
}

}  // namespace eng
