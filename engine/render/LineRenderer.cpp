/*
 * Holds a line's points and derives its world positions and box. The world-space flag decides
 * whether points are used as they are or go through the transform.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace eng {

// A negative count empties the line.
void LineRenderer::SetPositionCount(int count) { positions_.resize(size_t(std::max(count, 0))); }

Vector3 LineRenderer::GetPosition(int index) const {
  // A bad index reads as the origin, and SetPosition ignores it.
  if (index < 0 || index >= PositionCount()) return {};
  return positions_[size_t(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= PositionCount()) return;
  positions_[size_t(index)] = position;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace_) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  for (const auto& p : positions_) out.push_back(GetTransform().TransformPoint(p));
  return out;
}

Bounds LineRenderer::GetBounds() const {
  const auto points = WorldPositions();
  if (points.empty()) return Bounds{GetTransform().Position(), {}};
  Vector3 lo = points[0], hi = points[0];
  for (const auto& p : points) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // The wider end pads the box by half its width per side: (0, 0) to (4, 0) at width 1 measures 5
  // by 1.
  const float w = std::max(startWidth_, endWidth_);
  return Bounds{(lo + hi) * 0.5f, hi - lo + Vector3{w, w, 0}};
}

}  // namespace eng
