/*
 * Builds 2D affine maps from translation, rotation and scale, and inverts them.
 */
#include "engine/ui/Affine2D.h"

#include <cmath>

namespace eng {

Affine2D Affine2D::FromTrs(Vector2 translation, float degrees, Vector2 scale) {
  Affine2D m;
  if (degrees == 0) {
    m.a = scale.x;
    m.d = scale.y;
  } else {
    const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(radians));
    const float sn = static_cast<float>(std::sin(radians));
    m.a = cs * scale.x;
    m.b = -sn * scale.y;
    m.c = sn * scale.x;
    m.d = cs * scale.y;
  }
  m.tx = translation.x;
  m.ty = translation.y;
  return m;
}

bool Affine2D::TryInverse(Affine2D& out) const {
  const float det = Determinant();
  // The determinant is the product of both scales, so a uniform scale of 0.001 gives 1e-6 and
  // still inverts.
  if (std::fabs(det) < 1e-12f) {
    out = Affine2D{};
    return false;
  }
  const float inv = 1.0f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  // Uses the inverse matrix just computed: with scale 2 and tx 10, out.tx is -5. The out argument
  // must be a different object from this map.
  out.tx = -(out.a * tx + out.b * ty);
  out.ty = -(out.c * tx + out.d * ty);
  return true;
}

}  // namespace eng
