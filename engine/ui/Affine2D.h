#pragma once

#include "engine/core/Vector2.h"

namespace eng {

// A 2D affine map p' = M p + t, used for UI rectangles (translation, rotation about z, scale).
struct Affine2D {
  float a = 1, b = 0;  // first row:  x' = a x + b y + tx
  float c = 0, d = 1;  // second row: y' = c x + d y + ty
  float tx = 0, ty = 0;

  static Affine2D Identity() { return {}; }
  // Translate * Rotate(degrees, counter-clockwise) * Scale.
  static Affine2D FromTrs(Vector2 translation, float degrees, Vector2 scale);

  Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  // False (and identity) when the map is degenerate, e.g. a zero scale.
  bool TryInverse(Affine2D& out) const;

  // (this * other) p == this(other(p))
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
            c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
  }
};

}  // namespace eng
