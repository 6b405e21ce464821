/*
 * Pins the numeric edge cases of Mathf: rounding ties to even, conversion to int that saturates,
 * approximate equality and clamped interpolation. The tests are independent of each other and run
 * tables or single calls against known results. Comparison is exact except for rounding to
 * decimals, where EXPECT_DOUBLE_EQ allows a few units in the last place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"

namespace eng {
namespace {

// The smallest positive float, used as the unit for counting steps just above zero.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MathfRounding, RoundHalfEvenFloat) {
  struct Case {
    float in;
    float out;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 0.49999997 is the largest float
  // below 0.5; adding 0.5 to it in float already gives 1, so rounding by add-and-floor would fail
  // here. 8388607.5 is the last float with a fraction.
  const Case cases[] = {
      {0.5f, 0.f},
      {1.5f, 2.f},
      {2.5f, 2.f},
      {3.5f, 4.f},
      {-1.5f, -2.f},
      {-2.5f, -2.f},
      {0.49999997f, 0.f},
      {2.4999998f, 2.f},
      {2.5000002f, 3.f},
      {8388607.5f, 8388608.f},
      {16777215.f, 16777215.f},
      {1e30f, 1e30f},
      {-7.f, -7.f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundHalfEven(c.in), c.out) << c.in;
    // Each float converts to double without loss, so the double overload must agree.
    EXPECT_EQ(RoundHalfEven(static_cast<double>(c.in)), static_cast<double>(c.out)) << c.in;
  }
  // Zero and negative zero compare equal, so only signbit can show that the sign was kept.
  const float negativeHalf = Mathf::RoundHalfEven(-0.5f);
  EXPECT_EQ(negativeHalf, 0.f);
  EXPECT_TRUE(std::signbit(negativeHalf));
}

TEST(MathfRounding, RoundHalfEvenToIntSaturates) {
  struct Case {
    double in;
    int out;
  };
  // 2147483647.5 would round to 2147483648, one past the largest int, and is clamped. Casting such
  // a value to int directly is undefined behaviour, as it is for NaN, which gives 0 here.
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {2147483646.5, 2147483646},
      {2147483647.5, std::numeric_limits<int>::max()},
      {1e10, std::numeric_limits<int>::max()},
      {-2147483648.5, std::numeric_limits<int>::min()},
      {-1e10, std::numeric_limits<int>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
      {kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Mathf::RoundHalfEvenToInt(c.in), c.out) << c.in;
}

TEST(MathfRounding, RoundHalfEvenToDecimals) {
  struct Case {
    double in;
    int decimals;
    double out;
  };
  // 0.125 and 0.375 are exact in binary and so are true ties: 12.5 goes to 12 and 37.5 to 38. A
  // negative count of decimals acts like 0, so 123.456 with -1 gives 123.
  const Case cases[] = {
      {0.125, 2, 0.12},     {0.375, 2, 0.38}, {-0.125, 2, -0.12},   {2.5, 0, 2.0},
      {1.23456, 4, 1.2346}, {1.5, 0, 2.0},    {123.456, -1, 123.0}, {1e17, 2, 1e17},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Mathf::RoundHalfEvenTo(c.in, c.decimals), c.out)
        << c.in << " to " << c.decimals;
  }
  EXPECT_TRUE(std::isnan(Mathf::RoundHalfEvenTo(kNaN, 2)));
}

TEST(MathfRounding, TruncationAndFloorSaturate) {
  EXPECT_EQ(Mathf::SaturatingToInt(3.9), 3);
  EXPECT_EQ(Mathf::SaturatingToInt(-3.9), -3);
  EXPECT_EQ(Mathf::SaturatingToInt(3e9), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::SaturatingToInt(-3e9), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::SaturatingToInt(kNaN), 0);
  // Floor goes down, not toward zero: -0.5 gives -1, while the truncation above turns -3.9 into
  // -3.
  EXPECT_EQ(Mathf::FloorToInt(-0.5), -1);
  EXPECT_EQ(Mathf::FloorToInt(2.999), 2);
  EXPECT_EQ(Mathf::FloorToInt(-1e12), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::CeilToInt(2.001), 3);
}

TEST(MathfApproximately, ToleranceEdges) {
  struct Case {
    float a;
    float b;
    bool equal;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Around zero the limit is 8 denormal steps, so 7 pass and 8 do not. Infinity does not match
  // itself, because inf - inf is NaN and NaN fails every ordered comparison.
  const Case cases[] = {
      {0.f, 0.f, true},
      {0.f, -0.f, true},
      {0.f, kTiny, true},
      {0.f, 7.f * kTiny, true},
      {0.f, 8.f * kTiny, false},  // the absolute floor is strict
      {1.f, std::nextafter(1.f, 2.f), true},
      {1.f, 1.000002f, false},
      {1e6f, 1e6f + 2.f, false},
      {-1.f, 1.f, false},
      {1e-30f, 1.0000005e-30f, true},  // relative tolerance still applies far below 1
      {nan, nan, false},
      {inf, inf, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.equal) << "symmetric " << c.a;
  }
}

TEST(MathfInterpolation, ClampsAndDegenerateRange) {
  EXPECT_EQ(Mathf::Lerp(2.f, 4.f, 1.5f), 4.f);
  EXPECT_EQ(Mathf::Lerp(2.f, 4.f, -1.f), 2.f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.f, 4.f, 1.5f), 5.f);
  EXPECT_EQ(Mathf::InverseLerp(2.f, 4.f, 3.f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2.f, 4.f, 9.f), 1.f);
  // Equal ends would mean dividing by zero; the result is 0 instead.
  EXPECT_EQ(Mathf::InverseLerp(3.f, 3.f, 3.f), 0.f);
  EXPECT_EQ(Mathf::Clamp01(-0.1f), 0.f);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::MoveTowards(0.f, 1.f, 0.25f), 0.25f);
  // Only 0.1 is left, less than the step of 0.25, so the move stops on the target instead of
  // passing it.
  EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.f, 0.25f), 1.f);
}

}  // namespace
}  // namespace eng
