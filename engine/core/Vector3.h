/*
 * The 3D counterpart of Vector2, with the same split between in-place compound operators and
 * friend operators that return new values. It adds a cross product, two z-axis directions and
 * explicit conversions to and from Vector2. Going down to 2D drops z, and coming back fills z with
 * a given value or 0, so a round trip loses depth unless the caller passes it again. Lengths,
 * distances and unit vectors all rest on Magnitude.
 */
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/core/Vector2.h"

namespace eng {

// A 3D vector of 32-bit floats. Equality is exact.
struct Vector3 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  constexpr Vector3() = default;
  // Not explicit, and z is optional, so a braced {x, y} also converts to a Vector3 on the z = 0
  // plane.
  constexpr Vector3(float xValue, float yValue, float zValue = 0.f)
      : x(xValue), y(yValue), z(zValue) {}
  // Explicit both ways so mixed 2D/3D arithmetic never picks a conversion silently.
  explicit constexpr Vector3(Vector2 v, float zValue = 0.f) : x(v.x), y(v.y), z(zValue) {}
  explicit constexpr operator Vector2() const { return {x, y}; }
  // Gives the same result as the explicit conversion above, without a cast at the call site.
  constexpr Vector2 XY() const { return {x, y}; }

  static constexpr Vector3 Zero() { return {0.f, 0.f, 0.f}; }
  static constexpr Vector3 One() { return {1.f, 1.f, 1.f}; }
  static constexpr Vector3 Up() { return {0.f, 1.f, 0.f}; }
  static constexpr Vector3 Down() { return {0.f, -1.f, 0.f}; }
  static constexpr Vector3 Left() { return {-1.f, 0.f, 0.f}; }
  static constexpr Vector3 Right() { return {1.f, 0.f, 0.f}; }
  static constexpr Vector3 Forward() { return {0.f, 0.f, 1.f}; }
  static constexpr Vector3 Back() { return {0.f, 0.f, -1.f}; }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Compare this with a squared limit: (2, 3, 6) gives 49, which matches a length of 7.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit vector in the same direction; zero for (near) zero vectors.
  Vector3 Normalized() const {
    const float m = Magnitude();
    // Lengths of 1e-5 or less, and NaN lengths, take the zero branch, so the division never sees a
    // tiny m. Callers that need a direction must handle the zero result.
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    // The order of the operands sets the sign: Cross(Right, Up) is (0, 0, 1), which is Forward,
    // and Cross(Up, Right) is Back. Parallel or zero inputs give a zero vector, so check the
    // length before using the result as a normal.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) {
    return (Vector3{a.x - b.x, a.y - b.y, a.z - b.z}).Magnitude();
  }
  // t is clamped to [0, 1].
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    // Only t is limited here and the blend itself is left to LerpUnclamped; a NaN t passes both
    // tests unchanged.
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    return LerpUnclamped(a, b, t);
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    // At t = 0 the result is a. At t = 1 it is a + (b - a), which float rounding can leave
    // slightly off b, so exact equality with b is not assured.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    // Works per component: (1, 5, 2) and (3, 2, 4) give (1, 2, 2), a corner of their common box
    // rather than one of the inputs.
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    // There is no check for s = 0, which makes the components infinite or NaN.
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) {
    // By float rules 0 equals -0, and a vector holding a NaN is not equal even to itself.
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

// "(x, y, z)" with shortest round-trip numbers.
std::ostream& operator<<(std::ostream& out, Vector3 v);

}  // namespace eng
