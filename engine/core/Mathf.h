#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

// Float helpers with the exact rounding and comparison rules the game depends on.
class Mathf {
 public:
  static constexpr float kPi = 3.14159265358979323846f;
  static constexpr float kDeg2Rad = kPi / 180.f;
  static constexpr float kRad2Deg = 180.f / kPi;
  static constexpr int kInt32Max = std::numeric_limits<int32_t>::max();
  static constexpr int kInt32Min = std::numeric_limits<int32_t>::min();

  // Half to even in the default rounding mode (nearbyint); never std::round, which rounds halves
  // away from zero.
  static float RoundHalfEven(float value) { return std::nearbyint(value); }
  static double RoundHalfEven(double value) { return std::nearbyint(value); }

  // Half to even, then saturated to the int32 range; NaN gives 0.
  static int RoundHalfEvenToInt(double value) { return SaturatingToInt(std::nearbyint(value)); }

  // Half to even at `decimals` places (0..15) in double precision. Magnitudes of 1e16 and above
  // have no fractional digits left and come back unchanged.
  static double RoundHalfEvenTo(double value, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
    if (decimals <= 0) return std::nearbyint(value);
    if (decimals > 15) decimals = 15;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    return std::nearbyint(value * scale) / scale;
  }

  // Truncates toward zero, saturating to the int32 range; NaN gives 0.
  static int SaturatingToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return kInt32Max;
    if (value <= -2147483648.0) return kInt32Min;
    return static_cast<int>(value);
  }

  // Toward minus infinity, saturating.
  static int FloorToInt(double value) { return SaturatingToInt(std::floor(value)); }
  // Toward plus infinity, saturating.
  static int CeilToInt(double value) { return SaturatingToInt(std::ceil(value)); }

  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr double Clamp(double value, double min, double max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) {
    return value < 0.f ? 0.f : (value > 1.f ? 1.f : value);
  }

  // t is clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.f;
  }

  // |a - b| < max(1e-6 * max(|a|, |b|), 8 * smallest positive subnormal).
  static bool Approximately(float a, float b) {
    const float largest = std::fmax(std::fabs(a), std::fabs(b));
    const float tolerance =
        std::fmax(1e-6f * largest, 8.f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
  }

  // Single precision throughout (std::pow(float, int) would promote to double).
  static float Pow(float base, float exponent) { return std::pow(base, exponent); }
  static float Sqrt(float value) { return std::sqrt(value); }
  static float Abs(float value) { return std::fabs(value); }
  // Saturates: the absolute value of the most negative int is the largest int.
  static constexpr int Abs(int value) {
    return value >= 0 ? value : (value == kInt32Min ? kInt32Max : -value);
  }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float value) { return value >= 0.f ? 1.f : -1.f; }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }

  // Moves `current` toward `target` by at most `maxDelta`.
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    const float d = target - current;
    if ((d < 0.f ? -d : d) <= maxDelta) return target;
    return current + (d < 0.f ? -maxDelta : maxDelta);
  }
};

// Free spellings of the two helpers used everywhere.
inline float RoundHalfEven(float value) { return Mathf::RoundHalfEven(value); }
inline double RoundHalfEven(double value) { return Mathf::RoundHalfEven(value); }
inline bool Approximately(float a, float b) { return Mathf::Approximately(a, b); }

}  // namespace eng
