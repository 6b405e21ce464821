/*
 * Exercises the static Random generator: seeding, float and int ranges, scripted draws, and saving
 * and restoring its state. The generator and the script are shared static state, so each test that
 * draws opens a RandomScope, which puts the earlier state back when it ends. While a script has
 * entries they are handed out in place of generated values, and afterwards the generator carries
 * on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace eng {
namespace {

// Seeds whose first Value() draw is exactly 0 and exactly 1, found by searching the
// (standard-specified) 64-bit Mersenne Twister stream. They pin the mapping to [0, 1].
constexpr uint64_t kSeedFirstDrawZero = 56816690;
constexpr uint64_t kSeedFirstDrawOne = 40838795;

TEST(Random, BothEndsOfTheUnitAndFloatRangesOccur) {
  RandomScope scope;
  Random::SetSeed(kSeedFirstDrawZero);
  EXPECT_EQ(Random::Value(), 0.f);
  Random::SetSeed(kSeedFirstDrawOne);
  EXPECT_EQ(Random::Value(), 1.f);

  // A draw advances the stream, so the seed is set again before each check. A first draw of 0
  // gives the first bound, 2, and a draw of 1 gives the second, 5.
  Random::SetSeed(kSeedFirstDrawZero);
  EXPECT_EQ(Random::Range(2.f, 5.f), 2.f);
  Random::SetSeed(kSeedFirstDrawOne);
  EXPECT_EQ(Random::Range(2.f, 5.f), 5.f);
  Random::SetSeed(kSeedFirstDrawOne);
  EXPECT_EQ(Random::Range(5.f, 2.f), 2.f);  // reversed bounds are fine
}

// Ends where float arithmetic stepped past b or never reached it at the last step.
TEST(Random, FloatRangeGivesExactlyItsEndsAtTheFirstAndLastStep) {
  struct Case {
    float a, b;
  };
  // The second pair runs downwards and the last has no width, so both its ends are the same value.
  const Case cases[] = {{-7.44053793f, 6.21816254f}, {0.7f, 0.1f}, {2.f, 5.f}, {-3.f, -3.f}};
  RandomScope scope;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
    Random::SetSeed(kSeedFirstDrawZero);
    EXPECT_EQ(Random::Range(c.a, c.b), c.a);
    Random::SetSeed(kSeedFirstDrawOne);
    EXPECT_EQ(Random::Range(c.a, c.b), c.b);
  }
}

// Every one of the 2^24 + 1 steps lands inside the closed range, in order, with no step back.
TEST(Random, EveryStepOfAFloatRangeStaysInsideItInOrder) {
  struct Case {
    float a, b;
  };
  // The pairs strain the arithmetic in different ways. 1e-38 is a subnormal float, the width of
  // 6.8e38 is too large for a float, and near 1000000 floats lie 1/16 apart, so the last pair has
  // only 17 distinct values and many steps repeat one.
  const Case cases[] = {{-7.44053793f, 6.21816254f},
                        {0.7f, 0.1f},
                        {0.f, 1e-38f},
                        {-3.4e38f, 3.4e38f},
                        {1000000.f, 1000001.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
    const float lo = std::fmin(c.a, c.b);
    const float hi = std::fmax(c.a, c.b);
    const bool rising = c.a <= c.b;
    float previous = c.a;
    // The bound is inclusive, because the last step is the one that gives b. The step is passed in
    // directly, so nothing is drawn and no RandomScope is needed.
    for (uint32_t step = 0; step <= Random::kRangeSteps; ++step) {
      const float v = Random::RangeAtStep(c.a, c.b, step);
      // Equal neighbours are allowed; only a step back or a value outside the ends fails. FAIL
      // leaves the test at once, which avoids millions of messages.
      if (v < lo || v > hi || (rising ? v < previous : v > previous)) {
        FAIL() << "step " << step << " gave " << v << " after " << previous;
      }
      previous = v;
    }
    // The halfway step must give the midpoint, worked out in double and rounded to float once.
    EXPECT_EQ(Random::RangeAtStep(c.a, c.b, Random::kRangeSteps / 2),
              static_cast<float>((static_cast<double>(c.a) + c.b) / 2));
  }
}

TEST(Random, ScriptedValuesAreReturnedExactlyThenTheGeneratorTakesOver) {
  RandomScope scope(7);
  Random::Script({0.0, 1.0, 0.25, 3.7, 99.0});
  EXPECT_EQ(Random::ScriptedRemaining(), 5u);
  EXPECT_EQ(Random::Value(), 0.f);
  EXPECT_EQ(Random::Value(), 1.f);
  EXPECT_EQ(Random::Range(5.f, 10.f), 0.25f);  // the result itself, not a fraction of the range
  // An int draw drops the fraction, so 3.7 gives 3. The next entry, 99, is returned although it
  // lies outside the range: scripted values are not clamped.
  EXPECT_EQ(Random::Range(0, 10), 3);
  EXPECT_EQ(Random::Range(0, 10), 99);
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  const float drawn = Random::Range(5.f, 10.f);
  EXPECT_GE(drawn, 5.f);
  EXPECT_LE(drawn, 10.f);

  Random::Script({0.5, 0.5});
  Random::ClearScript();
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
}

TEST(Random, EmptyIntRangeReturnsMinWithoutDrawing) {
  RandomScope scope;
  // The entry is a probe: if either call below drew a value, it would be used up.
  Random::Script({4.0});
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(5, 1), 5);
  EXPECT_EQ(Random::ScriptedRemaining(), 1u);
}

TEST(Random, IntRangeExcludesMaxAndCoversTheRest) {
  RandomScope scope(12345);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int v = Random::Range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(Random::Range(9, 10), 9);
  for (int i = 0; i < 1000; ++i) {
    // The span of this range does not fit in an int, so the draw must not compute max - min in
    // int.
    const int wide = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
  }
}

TEST(Random, SameSeedSameSequence) {
  RandomScope scope;
  // Mixes three kinds of draw, so the sequences match only if each kind uses up the stream in the
  // same way. Doubles hold all three results exactly.
  const auto run = [](uint64_t seed) {
    Random::SetSeed(seed);
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(Random::Value());
      out.push_back(Random::Range(0, 100000));
      out.push_back(Random::Range(-1.f, 1.f));
    }
    return out;
  };
  EXPECT_EQ(run(99), run(99));
  EXPECT_NE(run(99), run(100));
}

TEST(Random, ScopeRestoresGeneratorAndScript) {
  RandomScope outer(5);
  Random::Script({0.75});
  const Random::State before = Random::SaveState();
  {
    RandomScope inner(1);
    EXPECT_EQ(Random::ScriptedRemaining(), 0u);  // the seeding scope starts unscripted
    Random::Script({0.1, 0.2});
    Random::Value();
    Random::Range(0, 50);
  }
  EXPECT_EQ(Random::ScriptedRemaining(), 1u);
  EXPECT_EQ(Random::Value(), 0.75f);
  // Using the scripted 0.75 must not touch the generator, so the expected state is the earlier one
  // with its script emptied. Drawing once from the live state and once from this state must give
  // the same number; a generator left over from the inner scope would show here.
  Random::State expected = before;
  expected.script.clear();
  const float next = Random::Value();
  Random::RestoreState(expected);
  EXPECT_EQ(Random::Value(), next);
}

}  // namespace
}  // namespace eng
