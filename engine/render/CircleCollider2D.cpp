/*
 * Treats the shape as a true circle in world space, for both the hit test and the bounds.
 */
#include "engine/render/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace eng {

float CircleCollider2D::WorldRadius() const {
  const Vector3 s = GetTransform().LossyScale();
  // Radius 0.5 at scale (2, -3) gives 1.5; signs do not matter.
  return std::fabs(radius_) * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 worldPoint) const {
  const Vector2 o = Offset();
  const Vector3 c = GetTransform().TransformPoint({o.x, o.y, 0});
  const float r = WorldRadius();
  const float dx = worldPoint.x - c.x, dy = worldPoint.y - c.y;
  // Comparing squares avoids a root, and the small factor absorbs rounding at the edge.
  return dx * dx + dy * dy <= r * r * (1.0f + 1e-5f);
}

Bounds CircleCollider2D::GetBounds() const {
  const Vector2 o = Offset();
  const Vector3 c = GetTransform().TransformPoint({o.x, o.y, 0});
  const float d = 2.0f * WorldRadius();
  return Bounds{c, {d, d, 0}};
}

}  // namespace eng
