/*
 * Checks the stat arithmetic from a single value up to a full hit. CharacterStat combines a base
 * with flat and percent modifiers, keeps the result between reads and ages its temporary
 * modifiers; CharacterStats groups fifteen such stats with current health and mana and resolves
 * damage on them. Hits draw dodge and crit from a scripted random source, so a test fixes the
 * rolls and also sees how many were used. Most tests carry state from one step to the next, so
 * their steps can't be reordered freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/Characters/CharacterStat.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"

namespace game {
namespace {

using Mode = CharacterStatCalculationMode;

// The defaults make a permanent buff. The seconds matter just for temporary modifiers.
std::shared_ptr<StatModifier> Mod(float value, StatModType type, std::string source = "s",
                                  StatModDuration duration = StatModDuration::Permanent,
                                  float seconds = 0.0f,
                                  StatModSourceType sourceType = StatModSourceType::Buff) {
  // The constructor takes duration and source type before the source string, unlike this helper.
  return std::make_shared<StatModifier>(value, type, duration, sourceType, std::move(source),
                                        seconds);
}

struct ValueCase {
  const char* name;
  Mode mode;
  float base;
  std::vector<std::pair<float, int>> mods;  // value, type (0 flat, 1 percent, other ignored)
  float expected;
};

TEST(CharacterStatTest, ValueRoundsHalfToEvenInEachMode) {
  // In PercentOnBaseOnly the percent applies to the base alone and the sum is rounded to a whole
  // number: 10 + 5 + 2.5 = 17.5 gives 18, and 12.5 gives 12, because ties go to the even number.
  // So 10 with +100 flat and +100% is 120, not 220. MultiplyAll scales the flat part too and keeps
  // four decimals: (0.1 + 0.05) * 1.5 = 0.225. A mode outside the enum behaves like MultiplyAll,
  // here (2 + 1) * 1.5 = 4.5.
  const ValueCase cases[] = {
      {"flat and percent on base", Mode::PercentOnBaseOnly, 10, {{5, 0}, {0.25f, 1}}, 18},
      {"12.5 rounds down to even", Mode::PercentOnBaseOnly, 10, {{0.25f, 1}}, 12},
      {"11.5 rounds up to even", Mode::PercentOnBaseOnly, 10, {{0.15f, 1}}, 12},
      {"interval -30%", Mode::PercentOnBaseOnly, 1, {{-0.3f, 1}}, 1},
      {"interval +60%", Mode::PercentOnBaseOnly, 1, {{0.6f, 1}}, 2},
      {"percent never scales flat", Mode::PercentOnBaseOnly, 10, {{100, 0}, {1.0f, 1}}, 120},
      {"multiply all to 4 decimals", Mode::MultiplyAll, 0.1f, {{0.05f, 0}, {0.5f, 1}}, 0.225f},
      {"multiply all keeps four decimals", Mode::MultiplyAll, 0.33333f, {}, 0.3333f},
      {"unknown modifier type ignored", Mode::PercentOnBaseOnly, 10, {{50, 7}}, 10},
      {"unknown mode multiplies", static_cast<Mode>(5), 2, {{1, 0}, {0.5f, 1}}, 4.5f},
  };
  for (const auto& c : cases) {
    CharacterStat stat(c.base, c.mode);
    // The type is kept as an int in the table so that a value outside the enum, such as 7, can be
    // cast in.
    for (auto [v, t] : c.mods) stat.AddModifier(Mod(v, static_cast<StatModType>(t)));
    EXPECT_EQ(stat.GetValue(), c.expected) << c.name;
  }
}

TEST(CharacterStatTest, ModifiersAreRemovedBySourceOrIdentity) {
  CharacterStat stat(10, Mode::PercentOnBaseOnly);
  auto shared = Mod(5, StatModType::Flat, "A");
  stat.AddModifier(shared);
  stat.AddModifier(shared);  // same object twice counts twice
  stat.AddModifier(Mod(1, StatModType::Flat, "a"));
  // 10 + 5 + 5 + 1: the shared modifier is counted once per entry.
  EXPECT_EQ(stat.GetValue(), 21);
  // Removal by identity takes out one entry per call, so the other 5 still counts and the value is
  // 16.
  EXPECT_TRUE(stat.RemoveModifier(shared));
  EXPECT_EQ(stat.GetValue(), 16);
  EXPECT_FALSE(stat.RemoveAllModifiersFromSource("missing"));
  EXPECT_TRUE(stat.RemoveAllModifiersFromSource("A"));  // case-sensitive: "a" stays
  EXPECT_EQ(stat.GetValue(), 11);
  // The source removal above already took the last entry of this object.
  EXPECT_FALSE(stat.RemoveModifier(shared));
}

TEST(CharacterStatTest, ValueWithSourceTypeUsesOnlyThatSource) {
  CharacterStat stat(10, Mode::PercentOnBaseOnly);
  stat.AddModifier(
      Mod(5, StatModType::Flat, "e", StatModDuration::Permanent, 0, StatModSourceType::Equipment));
  stat.AddModifier(
      Mod(3, StatModType::Flat, "c", StatModDuration::Permanent, 0, StatModSourceType::Collection));
  // The base is included with the matching modifiers, 10 + 5. A source type with no modifiers
  // gives the bare base.
  EXPECT_EQ(stat.GetValueWithSourceType(StatModSourceType::Equipment), 15);
  EXPECT_EQ(stat.GetValueWithSourceType(StatModSourceType::Talent), 10);
  // Here the base is left out, so just the 3 remains.
  EXPECT_EQ(stat.GetModifiersValueWithSourceType(StatModSourceType::Collection), 3);
}

TEST(CharacterStatTest, TemporaryModifiersAgeAndExpire) {
  CharacterStat stat(10, Mode::PercentOnBaseOnly);
  // A temporary modifier of zero seconds is accepted and goes with the first update.
  auto zero = Mod(1, StatModType::Flat, "zero", StatModDuration::Temporary, 0.0f);
  auto two = Mod(2, StatModType::Flat, "two", StatModDuration::Temporary, 2.0f);
  auto permanent = Mod(4, StatModType::Flat, "perm", StatModDuration::Permanent, 0.0f);
  auto half = Mod(8, StatModType::Flat, "half", StatModDuration::Temporary, 0.5f);
  for (auto& m : {zero, two, permanent, half}) stat.AddModifier(m);

  // After 1.5 seconds the zero and half-second entries are gone, and the two-second one has 0.5
  // left. The survivors keep the order in which they were added.
  stat.UpdateTemporaryModifiers(1.5f);
  EXPECT_EQ(stat.StatModifiers().size(), 2u);  // the two-second one and the permanent one
  EXPECT_EQ(stat.StatModifiers()[0], two);
  EXPECT_EQ(stat.StatModifiers()[1], permanent);
  EXPECT_FLOAT_EQ(two->RemainingDuration, 0.5f);
  // The 0.5 seconds left are less than this step. The permanent one has zero seconds as well but
  // is not aged.
  stat.UpdateTemporaryModifiers(1.5f);
  ASSERT_EQ(stat.StatModifiers().size(), 1u);
  EXPECT_EQ(stat.StatModifiers()[0], permanent);
}

// The value is kept between reads; every kind of change must show on the next read.
TEST(CharacterStatTest, ValueReadAgainFollowsEveryChange) {
  CharacterStat stat(10, Mode::PercentOnBaseOnly);
  auto flat = Mod(5, StatModType::Flat, "A");
  auto buff = Mod(0.5f, StatModType::Percent, "B", StatModDuration::Temporary, 1.0f);
  // Each step builds on the state left by the one before. With base 20, flat 5 and a buff of half
  // the base, the sum is 20 + 5 + 10 = 35. It holds while the one-second buff has half a second
  // left, and falls to 25 when that is used up.
  const struct {
    const char* name;
    std::function<void()> change;
    float expected;
  } steps[] = {
      {"base only", [] {}, 10},
      {"modifier added", [&] { stat.AddModifier(flat); }, 15},
      {"base written", [&] { stat.BaseValue = 20; }, 25},
      {"temporary added", [&] { stat.AddModifier(buff); }, 35},
      {"temporary ages", [&] { stat.UpdateTemporaryModifiers(0.5f); }, 35},
      {"temporary expires", [&] { stat.UpdateTemporaryModifiers(0.5f); }, 25},
      {"removed by identity", [&] { stat.RemoveModifier(flat); }, 20},
      {"re-added, removed by source",
       [&] {
         stat.AddModifier(flat);
         // Reading in between makes the stat store a value that includes the modifier. Without
         // this read, a removal that failed to refresh the stored value could go unnoticed.
         EXPECT_EQ(stat.GetValue(), 25);
         stat.RemoveAllModifiersFromSource("A");
       },
       20},
      {"base written back and forth",
       [&] {
         stat.BaseValue = 7;
         // The same idea for the base: the stored value is now that of 7, so going back to 20 must
         // be noticed as a change.
         EXPECT_EQ(stat.GetValue(), 7);
         stat.BaseValue = 20;
       },
       20},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(stat.GetValue(), step.expected) << step.name;
    // Compares the kept value with one computed anew from the same modifier list.
    EXPECT_EQ(stat.GetValue(), stat.CalculateValue(stat.StatModifiers())) << step.name;
  }
  EXPECT_FALSE(stat.HasTemporaryModifiers());
  // NaN is unequal even to itself, so a plain comparison with the last base can't recognise it. It
  // has to come through as NaN and must not stick once a number is written.
  stat.BaseValue = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(stat.GetValue()));
  stat.BaseValue = 3;
  EXPECT_EQ(stat.GetValue(), 3);
}

TEST(CharacterStatTest, TemporaryCountFollowsEveryWayOut) {
  CharacterStat stat(10, Mode::PercentOnBaseOnly);
  auto a = Mod(1, StatModType::Flat, "a", StatModDuration::Temporary, 1.0f);
  auto b = Mod(1, StatModType::Flat, "b", StatModDuration::Temporary, 5.0f);
  // Permanent modifiers are not counted as temporary.
  stat.AddModifier(Mod(1, StatModType::Flat, "p"));
  EXPECT_FALSE(stat.HasTemporaryModifiers());
  stat.AddModifier(a);
  stat.AddModifier(b);
  // First way out, by identity: b is still there, so the answer stays true. Removal by source and
  // expiry follow.
  stat.RemoveModifier(a);
  EXPECT_TRUE(stat.HasTemporaryModifiers());
  stat.RemoveAllModifiersFromSource("b");
  EXPECT_FALSE(stat.HasTemporaryModifiers());
  stat.AddModifier(a);
  stat.UpdateTemporaryModifiers(2.0f);
  EXPECT_FALSE(stat.HasTemporaryModifiers());
  // Just the permanent +1 is left on the base of 10.
  EXPECT_EQ(stat.GetValue(), 11);
}

// ---------------------------------------------------------------- CharacterStats

class CharacterStatsTest : public ::testing::Test {
 protected:
  CharacterStatsTest() : random(7) {}
  // Writes into the fixture's template before building the block from it, so the values stay there
  // for a later build in the same test. Health of 1000 leaves room for the hits in the damage
  // table.
  CharacterStats Make(float physical = 0, float magic = 0, float dodge = 0.1f) {
    tmpl.BasePhysicalResist = physical;
    tmpl.BaseMagicResist = magic;
    tmpl.BaseDodgeRate = dodge;
    tmpl.BaseMaxHealth = 1000;
    return CharacterStats(tmpl);
  }
  // A fixed seed keeps unscripted draws the same from run to run.
  eng::RandomScope random;
  CharacterStatTemplateSO tmpl;
};

TEST_F(CharacterStatsTest, StartsFullAndMapsStatTypes) {
  tmpl.BaseAttackRange = 3;
  CharacterStats s(tmpl);
  // This test doesn't use Make, so these are the template's default health and mana.
  EXPECT_EQ(s.CurrentHealth, 100);
  EXPECT_EQ(s.CurrentMana, 50);
  // Two stat types can lead to one stat: Defense is the same object as PhysicalResist, and
  // AttackInterval leads to AttackSpeed. A modifier added through either name therefore counts for
  // both.
  EXPECT_EQ(s.GetStat(StatType::Defense), &s.PhysicalResist);
  EXPECT_EQ(s.GetStat(StatType::PhysicalResist), &s.PhysicalResist);
  EXPECT_EQ(s.GetStat(StatType::AttackInterval), &s.AttackSpeed);
  EXPECT_EQ(s.GetStat(StatType::MoveRange), &s.MoveRange);
  // Values outside the known types give null, so a caller with an unchecked type has to test the
  // result.
  EXPECT_EQ(s.GetStat(static_cast<StatType>(15)), nullptr);
  EXPECT_EQ(s.GetStat(static_cast<StatType>(-1)), nullptr);
  EXPECT_EQ(s.AttackRange.GetValue(), 3);
  // The other mode rounds to whole numbers, which would turn a rate such as 0.1 into 0.
  EXPECT_EQ(s.CriticalRate.CalculationMode(), CharacterStatCalculationMode::MultiplyAll);
}

struct DamageCase {
  const char* name;
  float physical, magic, dodge;
  DamageInfo info;
  // The random numbers handed out in order: first to the dodge roll where there is one, then to
  // the crit roll.
  std::vector<double> draws;
  float expectedFinal;
  // The damage after the crit multiplier but before resistance. It is filled in for a dodged hit
  // too.
  float expectedIncoming;
  // The resistance left after the ignored share is taken off.
  float expectedResist;
  bool crit, dodged;
  DamagePopupType popup;
  // How many draws remain unused, which tells which rolls took place.
  size_t drawsLeft;
};

// By default a hit can't crit and ignores no resistance, so a row spells out just what it tests.
DamageInfo Hit(float base, DamageType type = DamageType::Physical, bool canCrit = false,
               float critChance = 0, float critMul = 1, float ignorePhys = 0, float ignoreMag = 0) {
  DamageInfo i;
  i.BaseDamage = base;
  i.Type = type;
  i.CanCrit = canCrit;
  i.CritChance = critChance;
  i.CritMultiplier = critMul;
  i.IgnorePhysicalResistPercent = ignorePhys;
  i.IgnoreMagicalResistPercent = ignoreMag;
  i.SourceId = "src";
  return i;
}

TEST_F(CharacterStatsTest, DamageFormulaTable) {
  using DT = DamageType;
  using P = DamagePopupType;
  // Positive resistance divides: 100 * 100 / (100 + 100) = 50. Negative resistance adds its
  // percentage, so -50 gives 150. Ignoring 30% of 100 leaves 70, and a hit above zero does at
  // least 1. The dodge roll comes first and a draw equal to the chance succeeds, but a chance of 0
  // fails even on a draw of 0. True damage skips dodge and resistance, so its single draw goes to
  // the crit. Zero damage skips the dodge roll but still rolls a crit if it can.
  const DamageCase cases[] = {
      {"resist 100 halves",
       100,
       0,
       0.1f,
       Hit(100),
       {0.5},
       50,
       100,
       100,
       false,
       false,
       P::NormalDamage,
       0},
      {"negative resist amplifies",
       -50,
       0,
       0.1f,
       Hit(100),
       {0.5},
       150,
       100,
       -50,
       false,
       false,
       P::NormalDamage,
       0},
      {"ignore 30% of resist",
       100,
       0,
       0.1f,
       Hit(100, DT::Physical, false, 0, 1, 0.3f),
       {0.5},
       100.0f * 100.0f / 170.0f,
       100,
       70,
       false,
       false,
       P::NormalDamage,
       0},
      {"ignore above 1 counts as 1",
       100,
       0,
       0.1f,
       Hit(100, DT::Physical, false, 0, 1, 5.0f),
       {0.5},
       100,
       100,
       0,
       false,
       false,
       P::NormalDamage,
       0},
      {"ignore never touches negative resist",
       -20,
       0,
       0.1f,
       Hit(100, DT::Physical, false, 0, 1, 1.0f),
       {0.5},
       120,
       100,
       -20,
       false,
       false,
       P::NormalDamage,
       0},
      {"at least one point",
       1000,
       0,
       0.1f,
       Hit(0.5f),
       {0.5},
       1,
       0.5f,
       1000,
       false,
       false,
       P::NormalDamage,
       0},
      {"zero damage rolls nothing", 0, 0, 0.1f, Hit(0), {0.05}, 0, 0, 0, false, false, P::None, 1},
      {"negative damage counts as zero",
       0,
       0,
       0.1f,
       Hit(-30),
       {0.05},
       0,
       0,
       0,
       false,
       false,
       P::None,
       1},
      {"magical uses magic resist",
       100,
       100,
       0.1f,
       Hit(100, DT::Magical, false, 0, 1, 0.5f, 0),
       {0.5},
       50,
       100,
       100,
       false,
       false,
       P::NormalDamage,
       0},
      {"dodge draw at the chance dodges",
       0,
       0,
       0.1f,
       Hit(100),
       {0.1},
       0,
       100,
       0,
       false,
       true,
       P::Dodge,
       0},
      {"dodge skips the crit roll",
       0,
       0,
       0.1f,
       Hit(100, DT::Physical, true, 1, 2),
       {0.0, 0.0},
       0,
       100,
       0,
       false,
       true,
       P::Dodge,
       1},
      {"zero dodge chance never fires",
       0,
       0,
       0.0f,
       Hit(100),
       {0.0},
       100,
       100,
       0,
       false,
       false,
       P::NormalDamage,
       0},
      {"true damage never dodged, can crit",
       100,
       0,
       1.0f,
       Hit(100, DT::True, true, 0.5f, 2),
       {0.2},
       200,
       200,
       0,
       true,
       false,
       P::CriticalDamage,
       0},
      {"crit multiplier below 1 counts as 1",
       0,
       0,
       0.1f,
       Hit(100, DT::Physical, true, 1, 0.5f),
       {0.5, 1.0},
       100,
       100,
       0,
       true,
       false,
       P::CriticalDamage,
       0},
      {"crit draw above chance misses",
       0,
       0,
       0.1f,
       Hit(100, DT::Physical, true, 0.3f, 2),
       {0.5, 0.31},
       100,
       100,
       0,
       false,
       false,
       P::NormalDamage,
       0},
      {"zero crit chance never fires",
       0,
       0,
       0.1f,
       Hit(100, DT::Physical, true, 0, 2),
       {0.5, 0.0},
       100,
       100,
       0,
       false,
       false,
       P::NormalDamage,
       0},
      {"crit on zero damage stays zero",
       0,
       0,
       0.1f,
       Hit(0, DT::Physical, true, 1, 3),
       {0.0},
       0,
       0,
       0,
       true,
       false,
       P::None,
       0},
  };
  for (const auto& c : cases) {
    // Some rows leave a draw unused, and it must not be consumed by the next one.
    eng::Random::ClearScript();
    CharacterStats s = Make(c.physical, c.magic, c.dodge);
    // Scripted after the block is built, so that the first draw belongs to the hit.
    eng::Random::Script(c.draws);
    const DamageResult r = s.TakeDamage(c.info);
    EXPECT_FLOAT_EQ(r.FinalDamage, c.expectedFinal) << c.name;
    EXPECT_FLOAT_EQ(r.IncomingDamage, c.expectedIncoming) << c.name;
    EXPECT_FLOAT_EQ(r.AppliedResistance, c.expectedResist) << c.name;
    EXPECT_EQ(r.IsCritical, c.crit) << c.name;
    EXPECT_EQ(r.IsDodged, c.dodged) << c.name;
    EXPECT_EQ(r.PopupType(), c.popup) << c.name;
    EXPECT_EQ(r.ShouldShowPopup(), c.popup != P::None) << c.name;
    // The largest hit in the table is 200 against 1000 health, so no row can kill.
    EXPECT_FALSE(r.TargetDied) << c.name;
    EXPECT_EQ(r.Type, c.info.Type) << c.name;
    EXPECT_EQ(r.SourceId, "src") << c.name;
    EXPECT_FLOAT_EQ(s.CurrentHealth, 1000 - c.expectedFinal) << c.name;
    EXPECT_EQ(eng::Random::ScriptedRemaining(), c.drawsLeft) << c.name;
  }
}

TEST_F(CharacterStatsTest, NotANumberCountsAsNoDamage) {
  CharacterStats s = Make(0, 0, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The crit chance is 1, so either draw gives a crit and the NaN multiplier is really applied.
  eng::Random::Script({0.5, 0.0});
  DamageResult r = s.TakeDamage(Hit(nan, DamageType::Physical, true, 1, nan));
  EXPECT_EQ(r.FinalDamage, 0);
  EXPECT_EQ(s.CurrentHealth, 1000);
  // A NaN multiplier counts as 1: the crit leaves the 10 points as they are instead of spreading
  // NaN into health.
  r = s.TakeDamage(Hit(10, DamageType::True, true, 1, nan));
  EXPECT_EQ(r.FinalDamage, 10);
  EXPECT_EQ(s.CurrentHealth, 990);
}

TEST_F(CharacterStatsTest, OverkillLeavesExactlyZero) {
  CharacterStats s = Make(0, 0, 0);
  eng::Random::Script({1.0});
  s.TakeDamage(Hit(5000, DamageType::Physical));
  // Compared exactly: health stops at 0 and doesn't go to -4000.
  EXPECT_EQ(s.CurrentHealth, 0.0f);
}

TEST_F(CharacterStatsTest, HealManaAndClampAfterAgeing) {
  CharacterStats s = Make();
  s.CurrentHealth = 990;
  // 990 + 50 is cut to the maximum of 1000.
  s.Heal(50);
  EXPECT_EQ(s.CurrentHealth, 1000);
  // Spending exactly what is left is allowed; with 0 left, even half a point is refused.
  EXPECT_TRUE(s.ConsumeMana(50));
  EXPECT_EQ(s.CurrentMana, 0);
  EXPECT_FALSE(s.ConsumeMana(0.5f));
  s.RestoreMana(500);
  EXPECT_EQ(s.CurrentMana, 50);

  auto buff = std::make_shared<StatModifier>(500, StatModType::Flat, StatModDuration::Permanent,
                                             StatModSourceType::Buff, "b");
  s.MaxHealth.AddModifier(buff);
  // Valid while the buff lifts the maximum to 1500. Writing the field directly skips any clamp.
  s.CurrentHealth = 1400;
  s.MaxHealth.RemoveModifier(buff);
  EXPECT_EQ(s.CurrentHealth, 1400);  // removal alone does not clamp
  // A step of zero seconds ages nothing, so what it does here is bring health back under the
  // lowered maximum.
  s.UpdateTemporaryModifiers(0.0f);
  EXPECT_EQ(s.CurrentHealth, 1000);
  s.CurrentHealth = 10;
  s.UpdateTemporaryModifiers(0.0f);
  EXPECT_EQ(s.CurrentHealth, 10);  // never raised
}

TEST_F(CharacterStatsTest, BlockHasTemporaryModifiersWhileAnyStatHoldsOne) {
  CharacterStats s = Make();
  // The pointers lead into the block itself and are valid as long as it lives.
  std::vector<CharacterStat*> stats;
  s.ForEachStat([&](CharacterStat& stat) { stats.push_back(&stat); });
  // Pins the number of stats the block visits. A stat added to the block has to be counted here
  // too.
  ASSERT_EQ(stats.size(), 15u);
  EXPECT_FALSE(s.HasTemporaryModifiers());
  for (size_t i = 0; i < stats.size(); ++i) {
    CharacterStat& stat = *stats[i];
    // Made anew in each round, because ageing changes the modifier object itself. The value 0
    // keeps the stats as they are.
    const auto a = Mod(0, StatModType::Flat, "a", StatModDuration::Temporary, 1.0f);
    const auto b = Mod(0, StatModType::Flat, "b", StatModDuration::Temporary, 5.0f);
    stat.AddModifier(Mod(0, StatModType::Flat, "p"));
    EXPECT_FALSE(s.HasTemporaryModifiers()) << i;
    stat.AddModifier(a);
    stat.AddModifier(b);
    stat.RemoveModifier(a);
    EXPECT_TRUE(s.HasTemporaryModifiers()) << i;
    stat.RemoveAllModifiersFromSource("b");
    EXPECT_FALSE(s.HasTemporaryModifiers()) << i;
    // Two stats at once: one expiring leaves the other's still counted.
    stat.AddModifier(a);
    // The neighbour wraps around, so the last stat is paired with the first.
    stats[(i + 1) % stats.size()]->AddModifier(b);
    // Two seconds end the one-second modifier and leave three of the other's five. The next four
    // seconds end that one as well.
    s.UpdateTemporaryModifiers(2.0f);
    EXPECT_TRUE(s.HasTemporaryModifiers()) << i;
    s.UpdateTemporaryModifiers(4.0f);
    EXPECT_FALSE(s.HasTemporaryModifiers()) << i;
    // A stat outside any block keeps its own count only.
    CharacterStat alone(1, Mode::PercentOnBaseOnly);
    // This modifier has already run out, yet it counts as temporary until an update removes it.
    alone.AddModifier(a);
    EXPECT_TRUE(alone.HasTemporaryModifiers());
    EXPECT_FALSE(s.HasTemporaryModifiers()) << i;
  }
}

TEST_F(CharacterStatsTest, NegativeAmountsAreRefusedWithoutChange) {
  eng::LogCapture log;
  CharacterStats s = Make();
  // Half of the maximum, so that a wrong change in either direction would show.
  s.CurrentHealth = 500;
  s.Heal(-100);
  EXPECT_EQ(s.CurrentHealth, 500);
  EXPECT_FALSE(s.ConsumeMana(-10));
  EXPECT_EQ(s.CurrentMana, 50);
  // Below the maximum, so a clamp can't hide a wrong change.
  s.CurrentMana = 10;
  s.RestoreMana(-5);
  EXPECT_EQ(s.CurrentMana, 10);
  // One error for each of the three refused calls.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 3);
}

}  // namespace
}  // namespace game
