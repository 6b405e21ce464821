/*
 * Checks keyed curves whose keys hold a time, a value, an incoming slope and an outgoing slope, in
 * that order. Evaluation blends between neighbouring keys and holds the end values outside them.
 * The tests start from the ready-made shapes, go on to slopes and degenerate key sets, and end
 * with edits that must keep keys in time order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/AnimationCurve.h"

namespace eng {
namespace {

TEST(AnimationCurve, LinearFollowsTheLineAndHoldsOutside) {
  const AnimationCurve c = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
  EXPECT_EQ(c.KeyCount(), 2);
  for (float t : {0.f, 0.1f, 0.25f, 0.5f, 0.9f, 1.f}) EXPECT_NEAR(c.Evaluate(t), t, 1e-6f) << t;
  EXPECT_EQ(c.Evaluate(-1.f), 0.f);
  EXPECT_EQ(c.Evaluate(2.f), 1.f);

  // The slope is (2 - 10) / (6 - 2) = -2 per unit of time, so time 3 gives 10 - 2 = 8 and time 5
  // gives 10 - 6 = 4.
  const AnimationCurve scaled = AnimationCurve::Linear(2.f, 10.f, 6.f, 2.f);
  EXPECT_NEAR(scaled.Evaluate(3.f), 8.f, 1e-5f);
  EXPECT_NEAR(scaled.Evaluate(5.f), 4.f, 1e-5f);
}

TEST(AnimationCurve, EaseInOutIsTheSmoothStep) {
  const AnimationCurve c = AnimationCurve::EaseInOut(0.f, 1.f, 1.f, 0.8f);
  for (float t : {0.f, 0.2f, 0.5f, 0.75f, 1.f}) {
    // Halfway the weight is 0.75 - 0.25 = 0.5, so the curve from 1 to 0.8 passes through 0.9.
    const float expected = 1.f + (0.8f - 1.f) * (3.f * t * t - 2.f * t * t * t);
    EXPECT_NEAR(c.Evaluate(t), expected, 1e-6f) << t;
  }
  // Flat ends.
  EXPECT_NEAR((c.Evaluate(1e-3f) - c.Evaluate(0.f)) / 1e-3f, 0.f, 1e-3f);
}

TEST(AnimationCurve, FlatArcHitsKeysExactlyAndIsSymmetric) {
  const AnimationCurve arc({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
  EXPECT_EQ(arc.Evaluate(0.f), 0.f);
  EXPECT_EQ(arc.Evaluate(0.5f), 1.f);
  EXPECT_EQ(arc.Evaluate(1.f), 0.f);
  EXPECT_NEAR(arc.Evaluate(0.25f), 0.5f, 1e-6f);
  EXPECT_NEAR(arc.Evaluate(0.1f), arc.Evaluate(0.9f), 1e-6f);
  EXPECT_LT(arc.Evaluate(0.4f), 1.f);
}

TEST(AnimationCurve, TangentsAreSlopesPerUnitTime) {
  // Over a 4-second segment the slope leaving the first key must be 2 value units per second.
  const AnimationCurve c({{0.f, 0.f, 0.f, 2.f}, {4.f, 1.f, 0.f, 0.f}});
  // Slopes applied to the 0 to 1 fraction of the segment without scaling by its length would give
  // 2 / 4 = 0.5 here.
  const float h = 1e-3f;
  EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0.f)) / h, 2.f, 1e-2f);
  EXPECT_NEAR((c.Evaluate(4.f) - c.Evaluate(4.f - h)) / h, 0.f, 1e-2f);
}

TEST(AnimationCurve, DegenerateCurves) {
  const AnimationCurve empty;
  EXPECT_EQ(empty.KeyCount(), 0);
  EXPECT_EQ(empty.Evaluate(0.5f), 0.f);

  const AnimationCurve single({{0.3f, 7.f, 0.f, 0.f}});
  EXPECT_EQ(single.Evaluate(-5.f), 7.f);
  EXPECT_EQ(single.Evaluate(5.f), 7.f);

  // An infinite outgoing slope makes a step: the left value holds right up to the next key's time,
  // where the new value takes over.
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve stepped({{0.f, 1.f, 0.f, inf}, {1.f, 3.f, 0.f, 0.f}});
  EXPECT_EQ(stepped.Evaluate(0.99f), 1.f);
  EXPECT_EQ(stepped.Evaluate(1.f), 3.f);

  // Equal times leave one key, so there is no zero-length span to take a slope over.
  EXPECT_EQ(AnimationCurve::Linear(1.f, 2.f, 1.f, 5.f).KeyCount(), 1);
}

TEST(AnimationCurve, KeysStaySortedAndTangentsCanBeSet) {
  AnimationCurve c({{1.f, 10.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}});
  EXPECT_EQ(c.Key(0).time, 0.f);
  // Adding returns the index in sorted order: times 0, 0.5, 1 put the new key at 1.
  EXPECT_EQ(c.AddKey(0.5f, 3.f), 1);
  EXPECT_EQ(c.AddKey(2.f, 1.f), 3);
  EXPECT_EQ(c.KeyCount(), 4);
  EXPECT_EQ(c.Evaluate(0.5f), 3.f);
  EXPECT_TRUE(c.RemoveKey(3));
  // Three keys remain, so index 3 is refused with false, whereas reading a key at a bad index
  // throws.
  EXPECT_FALSE(c.RemoveKey(3));
  EXPECT_THROW(c.Key(-1), std::out_of_range);

  // Flattening both keys of a linear curve turns it into the ease-in-out.
  AnimationCurve line = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
  EXPECT_TRUE(line.SetKeyTangents(0, 0.f, 0.f));
  EXPECT_TRUE(line.SetKeyTangents(1, 0.f, 0.f));
  EXPECT_FALSE(line.SetKeyTangents(2, 0.f, 0.f));
  const AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  for (float t : {0.1f, 0.3f, 0.7f}) EXPECT_FLOAT_EQ(line.Evaluate(t), ease.Evaluate(t));
}

}  // namespace
}  // namespace eng
