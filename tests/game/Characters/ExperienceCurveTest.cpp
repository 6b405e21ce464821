#include <gtest/gtest.h>

#include "game/Characters/ExperienceCurveSO.h"

namespace game {
namespace {

TEST(ExperienceCurveTest, DefaultCurveAtSegmentBorders) {
  const ExperienceCurveSO curve;
  const std::pair<int, int> cases[] = {
      {-3, 400},  {0, 400},   {1, 400},         {2, 420},         {10, 580},
      {11, 1000}, {12, 1100}, {20, 1900},       {21, 3000},       {22, 3240},
      {23, 3499}, {24, 3779}, {25, 4081},       {26, 4408},       {27, 4761},
      {28, 5141}, {29, 5553}, {30, 2147483647}, {31, 2147483647}, {1000000, 2147483647},
  };
  for (auto [level, need] : cases) EXPECT_EQ(curve.GetExpToNextLevel(level), need) << level;
}

TEST(ExperienceCurveTest, UncappedLateSegmentKeepsGrowingAndSaturates) {
  ExperienceCurveSO curve;
  curve.MaxLevel = 0;
  EXPECT_EQ(curve.GetExpToNextLevel(30), 5997);  // 3000 x 1.08^9 in single precision
  // 1.08^128 rounded once to single precision is 18977.6719; one unit lower in the last place
  // would give 56933008.
  EXPECT_EQ(curve.GetExpToNextLevel(149), 56933016);
  int previous = 0;
  for (int level = 21; level <= 400; ++level) {
    const int need = curve.GetExpToNextLevel(level);
    ASSERT_GE(need, previous) << level;  // never wraps back to a small need
    previous = need;
  }
  EXPECT_EQ(curve.GetExpToNextLevel(250), 2147483647);
  EXPECT_EQ(curve.GetExpToNextLevel(2147483647), 2147483647);

  curve.LateRate = 100.0f;
  EXPECT_EQ(curve.GetExpToNextLevel(40), 2147483647);
}

TEST(ExperienceCurveTest, NeedIsAtLeastOneAndLinearSegmentsSaturate) {
  ExperienceCurveSO curve;
  curve.EarlyBase = 0;
  curve.EarlySlope = 0;
  curve.MidBase = 0;
  curve.MidSlope = -50;
  curve.LateBase = 0;
  for (int level : {1, 5, 10, 11, 20, 21, 29})
    EXPECT_EQ(curve.GetExpToNextLevel(level), 1) << level;
  curve.MaxLevel = 0;
  // Far enough that the late power overflows single precision: a zero base still asks 1.
  for (int level : {2000, 2147483647}) EXPECT_EQ(curve.GetExpToNextLevel(level), 1) << level;

  ExperienceCurveSO steep;
  steep.MaxLevel = 0;
  steep.EarlyEndLevel = 2147483647;
  steep.EarlySlope = 2147483647;
  EXPECT_EQ(steep.GetExpToNextLevel(100), 2147483647);
}

}  // namespace
}  // namespace game
