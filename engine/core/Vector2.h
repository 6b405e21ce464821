/*
 * Small value type for 2D float arithmetic, passed by value and mostly constexpr so that constants
 * can be built at compile time. Magnitude uses std::sqrt, which keeps it and the two methods built
 * on it, Normalized and Distance, out of constexpr. Compound operators change the object in place
 * and return it, while the friend operators leave their operands alone and build a new value.
 */
#pragma once

#include <cmath>
#include <iosfwd>

namespace eng {

// A 2D vector of 32-bit floats. Equality is exact; use Mathf::Approximately per component for
// tolerant comparisons.
struct Vector2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  static constexpr Vector2 Zero() { return {0.f, 0.f}; }
  static constexpr Vector2 One() { return {1.f, 1.f}; }
  static constexpr Vector2 Up() { return {0.f, 1.f}; }
  static constexpr Vector2 Down() { return {0.f, -1.f}; }
  static constexpr Vector2 Left() { return {-1.f, 0.f}; }
  static constexpr Vector2 Right() { return {1.f, 0.f}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root, which is enough for comparing lengths; square the limit too, so (3, 4)
  // gives 25 and is compared with 5 * 5.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // Unit vector in the same direction; zero for (near) zero vectors.
  Vector2 Normalized() const {
    const float m = Magnitude();
    // The limit guards the division: (3, 4) has m = 5 and gives (0.6, 0.8), while a length of 1e-5
    // or less gives (0, 0). A NaN length fails the test as well and gives zero.
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) {
    return (Vector2{a.x - b.x, a.y - b.y}).Magnitude();
  }
  // t is clamped to [0, 1].
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // A t of 1.5 becomes 1, but NaN fails both tests and passes through unchanged.
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // A t outside [0, 1] extrapolates along the same line: from (0, 0) to (10, 20), t = 1.5 gives
  // (15, 30).
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) {
    // Each component is chosen separately, so (1, 5) and (3, 2) give (1, 2), which is neither
    // input.
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    // Zero is not checked: with IEEE floats the components become infinite or NaN.
    x /= s;
    y /= s;
    return *this;
  }
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

// "(x, y)" with shortest round-trip numbers; used by test failure messages and logs.
std::ostream& operator<<(std::ostream& out, Vector2 v);

}  // namespace eng
