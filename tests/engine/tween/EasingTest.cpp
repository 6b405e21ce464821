/*
 * Checks the easing curves through Easing::Evaluate: both ends and the clamping for the whole
 * list, the midpoint of the in-out curves, known values at chosen points, and how far OutBack
 * overshoots. The loops over curves put the curve's name in a SCOPED_TRACE, so a failure says
 * which one broke.
 */
#include <gtest/gtest.h>

#include "engine/tween/Easing.h"

namespace {

using eng::Ease;
using eng::Easing;

// The end-point test covers just what is listed here, so a new Ease value has to be added by hand
// or it goes unchecked.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InQuad,       Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart,
    Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce,
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneAndClampsItsInput) {
  for (Ease e : kAll) {
    SCOPED_TRACE(std::string(Easing::Name(e)));
    EXPECT_NEAR(Easing::Evaluate(e, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(e, 1.0f), 1.0f, 1e-6f);
    // Input outside 0..1 has to land on the end values, also for the back and elastic curves that
    // overshoot on the way.
    EXPECT_NEAR(Easing::Evaluate(e, -3.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(e, 7.0f), 1.0f, 1e-6f);
  }
}

TEST(Easing, InOutCurvesPassThroughTheMiddle) {
  for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutSine,
                 Ease::InOutExpo, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
    SCOPED_TRACE(std::string(Easing::Name(e)));
    EXPECT_NEAR(Easing::Evaluate(e, 0.5f), 0.5f, 1e-5f);
  }
}

TEST(Easing, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // At 0.5 an In curve and its Out twin add up to 1, because Out(t) = 1 - In(1 - t): bounce gives
  // 0.234375 + 0.765625, back gives -0.0876975 + 1.0876975.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},  // 1 - (1 - t)^3
      {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutElastic, 0.1f, 1.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Easing::Name(c.ease)));
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4f);
  }
}

TEST(Easing, BackOvershootsPastTheTarget) {
  float peak = 0;
  // Takes the highest of 101 samples from 0.00 to 1.00; it must lie about a tenth past the target.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Easing::Evaluate(Ease::OutBack, i / 100.f));
  EXPECT_GT(peak, 1.09f);
  EXPECT_LT(peak, 1.11f);
}

}  // namespace
