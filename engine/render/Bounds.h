/*
 * Derives a box's corners on demand, half the size to either side of the centre.
 */
#pragma once

#include "engine/core/Vector3.h"

namespace eng {

// An axis-aligned box in world units.
struct Bounds {
  Vector3 center{};
  Vector3 size{};

  Vector3 Extents() const { return size * 0.5f; }
  Vector3 Min() const { return center - Extents(); }
  Vector3 Max() const { return center + Extents(); }
  // Only x and y count; edges are inside.
  bool Contains(Vector3 p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
};

}  // namespace eng
