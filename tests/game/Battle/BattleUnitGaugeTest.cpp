/*
 * Checks the action gauge of a battle unit without running a battle: how a tick fills it, when the
 * unit counts as ready and how spending drains it. Time is passed in as plain numbers, so no clock
 * has to advance. A unit that is dead or has no character neither gains gauge nor becomes ready.
 */
#include <gtest/gtest.h>

#include "tests/game/Battle/BattleTestWorld.h"

namespace {

using battle_test::GridWorld;
using game::BattleSide;

using BattleUnitGaugeTest = GridWorld;

TEST_F(BattleUnitGaugeTest, GaugeGrowsWithSpeedWithinItsLimits) {
  struct Case {
    const char* name;
    float speed;
    float delta, gaugeMax, gainPerSpeed;
    float expected;
  };
  // Growth is max(speed, 0.1) x max(gain, 0.01) x time, and the gauge is then held between 0 and
  // the maximum: 5 x 0.01 x 2 = 0.1, while 5 x 2 x 100 = 1000 is cut to 12.
  const Case cases[] = {
      {"gain x speed x time", 5, 1.0f, 100, 2, 10.0f},
      {"gain below 0.01 counts as 0.01", 5, 2.0f, 100, 0, 0.1f},
      {"speed below 0.1 counts as 0.1", 0, 1.0f, 100, 2, 0.2f},
      {"clamped to the maximum", 5, 100.0f, 12, 2, 12.0f},
      {"a negative step stops at 0", 5, -100.0f, 12, 2, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto unit = AddUnit(BattleSide::Player, {0, 0}, {.speed = c.speed});
    EXPECT_EQ(unit->ActionGauge(), 0.0f);
    unit->TickGauge(c.delta, c.gaugeMax, c.gainPerSpeed);
    EXPECT_FLOAT_EQ(unit->ActionGauge(), c.expected);
  }

  auto unit = AddUnit(BattleSide::Player, {0, 1});
  unit->TickGauge(1.0f, 100, 2);
  unit->TickGauge(1.0f, 100, 2);
  EXPECT_FLOAT_EQ(unit->ActionGauge(), 20.0f);  // adds up
  Kill(unit, false);
  unit->TickGauge(1.0f, 100, 2);
  EXPECT_FLOAT_EQ(unit->ActionGauge(), 20.0f);  // the dead gain nothing
}

TEST_F(BattleUnitGaugeTest, ReadinessNeedsLifeTimeAndGaugeAndConsumingStopsAtZero) {
  auto unit = AddUnit(BattleSide::Enemy, {0, 0});
  unit->TickGauge(1.0f, 100, 2);  // gauge 10
  unit->NextActionReadyTime = 5.0f;
  EXPECT_FALSE(unit->IsActionReady(10, 4.9f));  // too early
  // Both limits are inclusive: a gauge of 10 meets a threshold of 10 at exactly second 5.
  EXPECT_TRUE(unit->IsActionReady(10, 5.0f));
  EXPECT_FALSE(unit->IsActionReady(10.5f, 6.0f));  // gauge short of the threshold
  unit->ConsumeGauge(4);
  EXPECT_FLOAT_EQ(unit->ActionGauge(), 6.0f);
  unit->ConsumeGauge(100);
  EXPECT_EQ(unit->ActionGauge(), 0.0f);
  // An empty gauge meets a threshold of 0, so the refusal after the kill below is due to death
  // alone.
  EXPECT_TRUE(unit->IsActionReady(0, 6.0f));
  Kill(unit, false);
  EXPECT_FALSE(unit->IsActionReady(0, 6.0f));

  // Without a scene unit there are no stats: nothing grows and nothing is ready.
  game::BattleUnitRuntime loose(nullptr, BattleSide::Player, {0, 0}, false, "");
  loose.TickGauge(1.0f, 100, 2);
  EXPECT_EQ(loose.ActionGauge(), 0.0f);
  EXPECT_FALSE(loose.IsActionReady(0, 10.0f));
}

}  // namespace
