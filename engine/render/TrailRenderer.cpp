/*
 * LateUpdate drops expired points, then adds a point or moves the last one to the object. New
 * points go at the back, so the list runs in time order, which Trim relies on.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return {};
  return points_[size_t(index)].position;
}

float TrailRenderer::PointAge(int index) const {
  if (index < 0 || index >= PositionCount()) return 0;
  return float(Time::NowPrecise() - points_[size_t(index)].time);
}

void TrailRenderer::Trim(double now) {
  const double limit = now - std::max(time_, 0.0f);
  // Everything before the first point young enough is erased; with none young enough, the whole
  // trail goes.
  auto firstKept = std::find_if(points_.begin(), points_.end(),
                                [limit](const Point& p) { return p.time > limit; });
  points_.erase(points_.begin(), firstKept);
}

void TrailRenderer::OnEnable() {
  // The trail starts where the object is, not where it was when last seen.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const double now = Time::NowPrecise();
  // Runs before the emitting check, so a trail that stopped emitting still fades away.
  Trim(now);
  if (!emitting_) return;
  const Vector3 p = GetTransform().Position();
  if (points_.empty() ||
      Vector3::Distance(points_.back().position, p) >= std::max(minVertexDistance_, 0.0f)) {
    points_.push_back({p, now});
  } else {
    // The head follows the object between recorded points.
    points_.back().position = p;
    // A lone point is restamped, so it does not age while the object rests.
    if (points_.size() == 1) points_.back().time = now;
  }
}

Bounds TrailRenderer::GetBounds() const {
  if (points_.empty()) return Bounds{GetTransform().Position(), {}};
  Vector3 lo = points_[0].position, hi = lo;
  for (const auto& p : points_) {
    lo = Vector3::Min(lo, p.position);
    hi = Vector3::Max(hi, p.position);
  }
  // Half the larger width is added on each side, in x and y.
  const float w = std::max(startWidth_, endWidth_);
  return Bounds{(lo + hi) * 0.5f, hi - lo + Vector3{w, w, 0}};
}

}  // namespace eng
