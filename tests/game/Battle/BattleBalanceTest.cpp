/*
 * Pins down the arithmetic behind battle odds and rewards with hand-worked numbers. The tests call
 * BattleBalance functions directly, so no battle has to run. The member weights found for levels
 * 1, 1 and 4 come back as the input of the split test, which ties the two steps of experience
 * sharing together.
 */
#include <gtest/gtest.h>

#include "game/Battle/BattleBalance.h"
#include "tests/game/Battle/BattleTestWorld.h"

namespace {

using game::BattleBalance;

// The rows fit the difference of the two powers over the larger one, times the 0.2 limit: 200
// against 100 gives 100 / 200 * 0.2 = 0.1. The divisor does not drop below 1, so 0.5 against 0
// gives 0.1 and not the full 0.2, and 0 against 0 gives 0.
TEST(BattleBalanceTest, OpeningModifier) {
  struct Row {
    float party, enemies, expected;
  };
  for (const Row& r : {Row{200, 100, 0.1f}, Row{50, 200, -0.15f}, Row{0, 0, 0.0f},
                       Row{0, 80, -0.2f}, Row{100, 100, 0.0f}, Row{0.5f, 0, 0.1f}})
    EXPECT_NEAR(BattleBalance::OpeningModifier(r.party, r.enemies, 0.2f), r.expected, 1e-6f)
        << r.party << " vs " << r.enemies;
}

TEST(BattleBalanceTest, CombatPowerCountsOnlyFitMembers) {
  auto t = battle_test::MakeTemplate({.id = "p", .health = 100, .attack = 10});
  t->BasePhysicalResist = 5;
  t->BaseSpeed = 10;
  auto r = battle_test::MakeRuntime(t, 3);
  // Level-ups add no growth here: 35 + 10 + 3 + 5 + 6.
  EXPECT_FLOAT_EQ(BattleBalance::CalculateRuntimeCombatPower(r.get()), 59.0f);
  r->SetRecoveryState(game::CharacterRecoveryState::SeriouslyInjured);
  EXPECT_FLOAT_EQ(BattleBalance::CalculateRuntimeCombatPower(r.get()), 0.0f);
  EXPECT_FLOAT_EQ(BattleBalance::CalculateRuntimeCombatPower(nullptr), 0.0f);
}

// 12.5 goes down to 12 and 10.5 to 10, but 7.5 goes up to 8. A bonus of -3 would make the total
// -80, which stops at 0.
TEST(BattleBalanceTest, ExperienceBonusRoundsHalfToEven) {
  struct Row {
    int32_t base;
    float bonus;
    int32_t expected;
  };
  for (const Row& r : {Row{100, 0.15f, 115}, Row{10, 0.25f, 12}, Row{7, 0.5f, 10}, Row{5, 0.5f, 8},
                       Row{40, 0.0f, 40}, Row{40, -3.0f, 0}})
    EXPECT_EQ(BattleBalance::ApplyExpBonus(r.base, r.bonus), r.expected)
        << r.base << " @ " << r.bonus;
}

TEST(BattleBalanceTest, MemberWeightsClampToTheirRanges) {
  const game::BattleSettings s;
  // The worked example: levels 1, 1, 4 (average 2) against enemies of average 3.
  EXPECT_NEAR(BattleBalance::MemberWeight(1, 2.0f, 3.0f, 1.0f, s), 1.188f, 1e-5f);
  EXPECT_NEAR(BattleBalance::MemberWeight(4, 2.0f, 3.0f, 1.0f, s), 0.84f, 1e-5f);
  // Level 10 in a party averaging 3.25: 0.46 clamps to 0.8.
  EXPECT_NEAR(BattleBalance::MemberWeight(10, 3.25f, 1.0f, 1.0f, s), 0.8f, 1e-6f);
  EXPECT_NEAR(BattleBalance::MemberWeight(1, 1.0f, 1.0f, 0.75f, s), 0.75f, 1e-6f);
  // A reversed or negative range is normalised.
  game::BattleSettings reversed;
  reversed.expChallengeMultiplierRange = {1.4f, -1.0f};
  float low = 0, high = 0;
  BattleBalance::NormalizeRange(reversed.expChallengeMultiplierRange, low, high);
  EXPECT_FLOAT_EQ(low, 0.0f);
  EXPECT_FLOAT_EQ(high, 1.4f);
}

std::vector<game::ExpShareEntry> Entries(std::vector<float> weights) {
  std::vector<game::ExpShareEntry> entries;
  for (float w : weights) entries.push_back({nullptr, w, 0.0f, 0});
  return entries;
}

TEST(BattleBalanceTest, LargestRemainderSplit) {
  // The weights add up to 3.216, so the raw shares are about 36.94, 36.94 and 26.12. Rounding down
  // hands out 98; the two points left go to the largest remainders, both 0.94.
  const auto worked = BattleBalance::Split(100, Entries({1.188f, 1.188f, 0.84f}));
  ASSERT_EQ(worked.size(), 3u);
  EXPECT_EQ(worked[0].granted, 37);
  EXPECT_EQ(worked[1].granted, 37);
  EXPECT_EQ(worked[2].granted, 26);
  EXPECT_EQ(worked[2].weight, 0.84f);
  EXPECT_NEAR(worked[2].rawShare, 26.12f, 0.01f);

  // Equal weights and T = 3: 2 and 1, never 1 and 1.
  const auto equal = BattleBalance::Split(3, Entries({1.0f, 1.0f}));
  ASSERT_EQ(equal.size(), 2u);
  EXPECT_EQ(equal[0].granted + equal[1].granted, 3);
  EXPECT_EQ(std::max(equal[0].granted, equal[1].granted), 2);

  // Zero weights take no share; nothing to share gives nothing. Each entry keeps its runtime.
  auto withRuntimes = Entries({0.0f, 2.0f});
  withRuntimes[1].runtime = battle_test::MakeRuntime(battle_test::MakeTemplate({.id = "m"}));
  const auto skipped = BattleBalance::Split(10, withRuntimes);
  // The zero-weight entry is missing from the result, so result indexes need not match input
  // indexes.
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].granted, 10);
  EXPECT_EQ(skipped[0].runtime, withRuntimes[1].runtime);
  EXPECT_TRUE(BattleBalance::Split(0, Entries({1.0f})).empty());
  EXPECT_TRUE(BattleBalance::Split(5, Entries({0.0f})).empty());
}

}  // namespace
