/*
 * Checks how a battle unit decides what to do next: whether it casts its primary skill, which unit
 * it targets, and when the skill is ready again. Units stand on a bare grid and no battle loop
 * runs, so time, candidates and range are passed straight into the calls. Random values are
 * scripted before the call that draws them, which makes the chance test and the random pick exact.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "tests/game/Battle/BattleTestWorld.h"

namespace {

using battle_test::FakeSkillCaster;
using battle_test::GridWorld;
using game::BattleGrid;
using game::BattleSide;
using game::BattleTargetPolicy;
using game::BattleUnitRuntime;

class BattleTargetingTest : public GridWorld {
 protected:
  game::BattleDistanceFunction DistanceFrom(const std::shared_ptr<BattleUnitRuntime>& self) {
    return
        [self](const BattleUnitRuntime& c) { return BattleGrid::GetGridDistance(self.get(), &c); };
  }
};

// One row of the cast table. A cast needs a level above 0, an elapsed cooldown, enough mana and a
// draw that passes the chance. Each row expected to fail breaks just one of these, so a wrong
// result points at a single check.
struct CastCase {
  const char* name;
  int32_t skillLevel;
  float chance;
  float mana;
  float preview;
  // Counts only when the preview is 0: a configured 30 then refuses a unit with 10 mana, while a
  // negative value demands none.
  float configured;
  float now;
  // A draw passes when it is at most the chance, so 1.0 passes at chance 1 and 0.0 passes even at
  // chance 0.
  std::vector<double> draws;
  bool expected;
};

TEST_F(BattleTargetingTest, ShouldUsePrimarySkill) {
  const std::vector<CastCase> cases = {
      {"level 0 never casts", 0, 1.0f, 50, 0, 0, 10, {0.0}, false},
      {"mana equal to the cost", 1, 1.0f, 20, 20, 0, 10, {1.0}, true},
      {"mana below the preview cost", 1, 1.0f, 19, 20, 0, 10, {0.0}, false},
      {"chance 0 casts on a draw of exactly 0", 1, 0.0f, 50, 0, 0, 10, {0.0}, true},
      {"chance 0 and a draw above 0", 1, 0.0f, 50, 0, 0, 10, {0.0001}, false},
      {"chance above 1 clamps", 1, 3.0f, 50, 0, 0, 10, {1.0}, true},
      {"no preview: the configured cost applies", 1, 1.0f, 10, 0, 30, 10, {0.0}, false},
      {"a negative configured cost skips the mana test", 1, 1.0f, 0, 0, -5, 10, {0.5}, true},
      {"on cooldown", 1, 1.0f, 50, 0, 0, 2, {0.0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    units.clear();
    auto unit = AddUnit(BattleSide::Player, {0, 0});
    auto caster = std::make_shared<FakeSkillCaster>();
    caster->preview = c.preview;
    caster->configuredCost = c.configured;
    unit->SetSkillCaster(caster);
    // Rows with now at 10 are past this cooldown; the one with now at 2 is still inside it.
    unit->MarkPrimarySkillUsed(0.0f, 5.0f);  // ready from 5 s
    auto& runtime = unit->Character()->Runtime();
    runtime->RestorePrimarySkillLevel(c.skillLevel);
    runtime->SetCurrentSkillCastChance(c.chance);
    runtime->Stats()->CurrentMana = c.mana;
    // A row refused before the chance test can leave its draw unused, and that value must not
    // reach the next row.
    eng::Random::ClearScript();
    eng::Random::Script(c.draws);
    EXPECT_EQ(unit->ShouldUsePrimarySkill(c.now), c.expected);
  }
  // Without a cast pipeline nothing is ever cast, and no random value is drawn.
  units.clear();
  auto plain = AddUnit(BattleSide::Player, {0, 0});
  eng::Random::ClearScript();
  eng::Random::Script({0.0});
  EXPECT_FALSE(plain->ShouldUsePrimarySkill(100.0f));
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 1u);
  eng::Random::ClearScript();
}

TEST_F(BattleTargetingTest, TauntBeatsRangeAndDeadTauntersAreIgnored) {
  auto self = AddUnit(BattleSide::Player, {0, 0});
  auto near = AddUnit(BattleSide::Enemy, {1, 0});
  auto taunter = AddUnit(BattleSide::Enemy, {4, 2});
  const game::BattleUnitList enemies{near, taunter};
  // Only near is within range 1; the taunter stands 4 columns and 2 rows away.
  EXPECT_EQ(self->SelectTargetForRange(enemies, DistanceFrom(self), 1), near);
  taunter->Character()->Runtime()->AddTimedState(
      std::string(game::CharacterRuntime::TimedStateTaunt), 3.0f);
  // Same list and same range, yet the far unit is returned: a taunt overrides the range limit.
  EXPECT_EQ(self->SelectTargetForRange(enemies, DistanceFrom(self), 1), taunter);
  Kill(taunter, false);
  EXPECT_EQ(self->SelectTargetForRange(enemies, DistanceFrom(self), 1), near);
  // Nobody in range: the policy picks among all.
  EXPECT_EQ(self->SelectTargetForRange({taunter, near}, DistanceFrom(self), 0), near);
  EXPECT_EQ(self->SelectTargetForRange({}, DistanceFrom(self), 3), nullptr);
}

TEST_F(BattleTargetingTest, NearestBreaksTiesByRowThenBySideColumn) {
  // Equal distance 2 and equal row gap 1: the party prefers the smaller column, enemies the
  // larger.
  auto player = AddUnit(BattleSide::Player, {2, 1});
  // Shares the player's cell, so both units measure the same distances to the candidates. The
  // fixture does not check whether a cell is taken.
  auto enemy = AddUnit(BattleSide::Enemy, {2, 1});
  auto left = AddUnit(BattleSide::Enemy, {1, 0});
  auto right = AddUnit(BattleSide::Player, {3, 0});
  const game::BattleUnitList both{right, left};
  // Columns 1 and 3 tie on distance and row gap. The wanted unit is second in the list, so plain
  // list order would fail here.
  EXPECT_EQ(player->SelectTargetForRange(both, DistanceFrom(player), 5), left);
  EXPECT_EQ(enemy->SelectTargetForRange(both, DistanceFrom(enemy), 5), right);
  // Same distance, the one in the own row wins over any column.
  auto sameRow = AddUnit(BattleSide::Enemy, {4, 1});
  // Both are at distance 2, but the row gap is 0 against 1. By column alone left would win, with 1
  // against 4.
  EXPECT_EQ(player->SelectTargetForRange({left, sameRow}, DistanceFrom(player), 5), sameRow);
}

TEST_F(BattleTargetingTest, LowestHealthFractionWithApproximateTies) {
  // The calls below pass range 0, which leaves nobody in range, so the policy compares both
  // enemies whatever their distance.
  auto self =
      AddUnit(BattleSide::Player, {0, 0}, {.policy = BattleTargetPolicy::LowestHealthPercent});
  auto near = AddUnit(BattleSide::Enemy, {1, 0});
  auto far = AddUnit(BattleSide::Enemy, {3, 0});
  auto setFraction = [](const std::shared_ptr<BattleUnitRuntime>& u, float f) {
    auto* stats = u->Character()->Stats();
    stats->CurrentHealth = stats->MaxHealth.GetValue() * f;
  };
  struct Row {
    float nearFraction, farFraction;
    std::shared_ptr<BattleUnitRuntime> expected;
  };
  const std::vector<Row> rows = {
      {0.5f, 0.49f, far},        // strictly lower wins even when farther
      {0.5f, 0.5000001f, near},  // approximately equal: the nearer
      {0.5000001f, 0.5f, near},
      {0.2f, 0.9f, near},
  };
  for (const auto& r : rows) {
    setFraction(near, r.nearFraction);
    setFraction(far, r.farFraction);
    // Far is listed first, so near can win a tie only by being closer, not by list order.
    EXPECT_EQ(self->SelectTargetForRange({far, near}, DistanceFrom(self), 0), r.expected)
        << r.nearFraction << " vs " << r.farFraction;
  }
}

TEST_F(BattleTargetingTest, RandomPolicyDrawsAmongTheLivingInListOrder) {
  auto self = AddUnit(BattleSide::Player, {0, 0}, {.policy = BattleTargetPolicy::Random});
  auto a = AddUnit(BattleSide::Enemy, {1, 0});
  auto dead = AddUnit(BattleSide::Enemy, {2, 0});
  auto b = AddUnit(BattleSide::Enemy, {3, 0});
  Kill(dead, false);
  // The highest draw, 1.0, must map to the last living unit and not one past it; 0.0 maps to the
  // first.
  eng::Random::Script({1.0});
  EXPECT_EQ(self->SelectTargetForRange({a, dead, b}, DistanceFrom(self), 0), b);
  eng::Random::Script({0.0});
  EXPECT_EQ(self->SelectTargetForRange({a, dead, b}, DistanceFrom(self), 0), a);
}

TEST_F(BattleTargetingTest, SkillResolversDecideOrFallBack) {
  auto self = AddUnit(BattleSide::Player, {0, 0});
  auto enemy = AddUnit(BattleSide::Enemy, {2, 0});
  auto caster = std::make_shared<FakeSkillCaster>();
  self->SetSkillCaster(caster);
  self->Character()->Runtime()->SetCurrentSkillCastChance(1.0f);

  // A resolver that answers without a target: ordinary targeting, skill still chosen.
  caster->resolverAnswers = true;
  caster->resolverTarget = nullptr;
  eng::Random::Script({0.0});
  auto plan = self->DecideAction({enemy}, 0.0f, DistanceFrom(self), 1);
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->UsePrimarySkill);
  EXPECT_FALSE(plan->UsesCustomSkillTargeting);
  EXPECT_EQ(plan->Target, enemy);
  EXPECT_EQ(plan->TargetDistance, 2);

  // A self-targeting resolver with range 0: cast in place, distance 0.
  caster->resolverTarget = self;
  // A negative range from a resolver is raised to 0, as the RequiredRange check below shows.
  caster->resolverRange = -2;
  eng::Random::Script({0.0});
  plan = self->DecideAction({enemy}, 0.0f, DistanceFrom(self), 1);
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->UsesCustomSkillTargeting);
  EXPECT_EQ(plan->Target, self);
  EXPECT_EQ(plan->RequiredRange, 0);
  EXPECT_EQ(plan->TargetDistance, 0);

  // No enemy alive and no resolver: no plan.
  caster->resolverAnswers = false;
  Kill(enemy, false);
  eng::Random::Script({0.0});
  // The caster would still allow the skill, so it is the lack of a living target that leaves the
  // plan empty.
  EXPECT_FALSE(self->DecideAction({enemy}, 0.0f, DistanceFrom(self), 1));
  eng::Random::ClearScript();
  caster->resolverTarget.reset();  // the fake would otherwise keep the unit that keeps it
}

TEST_F(BattleTargetingTest, CooldownReduction) {
  auto unit = AddUnit(BattleSide::Player, {0, 0});
  // Ready at 10 + 4 = 14. Halving the 4 seconds left at time 10 then gives 12.
  unit->MarkPrimarySkillUsed(10.0f, 4.0f);
  unit->ReducePrimarySkillCooldownRemaining(0.5f, 10.0f);
  EXPECT_FLOAT_EQ(unit->NextSkillReadyTime(), 12.0f);
  unit->ReducePrimarySkillCooldownRemaining(0.0f, 10.0f);  // nothing
  EXPECT_FLOAT_EQ(unit->NextSkillReadyTime(), 12.0f);
  unit->ReducePrimarySkillCooldownRemaining(0.5f, 20.0f);  // already over: ready now
  EXPECT_FLOAT_EQ(unit->NextSkillReadyTime(), 20.0f);
  // A negative cooldown counts as 0, so the skill is ready at the moment of use.
  unit->MarkPrimarySkillUsed(20.0f, -3.0f);
  EXPECT_FLOAT_EQ(unit->NextSkillReadyTime(), 20.0f);
  // At time 15, 5 seconds are left. A factor of 7 used as is would give 20 - 35 = -15; capped at 1
  // it removes just the 5.
  unit->ReducePrimarySkillCooldownRemaining(7.0f, 15.0f);  // above 1 counts as 1
  EXPECT_FLOAT_EQ(unit->NextSkillReadyTime(), 15.0f);
}

}  // namespace
