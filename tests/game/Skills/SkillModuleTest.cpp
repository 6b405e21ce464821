/*
 * Runs each skill module directly against units placed on a small test grid, without the cast
 * pipeline. A test builds a context for a caster and target, calls the module's impact or one of
 * its helper steps, and then reads the damage, the healing and what the module wrote into the
 * context. Modules with a projectile style go through the launch service, which tests replace so
 * that they can decide when and in which order each projectile lands. Modules without a style
 * apply their effect within the call.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/AcidBombVolleySkillModuleSO.h"
#include "game/Skills/ConditionalMedicSkillModuleSO.h"
#include "game/Skills/ExplosiveChargeSkillModuleSO.h"
#include "game/Skills/HeavyFortifySkillModuleSO.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/Skills/SummonDroneSkillModuleSO.h"
#include "tests/game/Skills/SkillTestKit.h"

namespace game {
namespace {

using skilltest::SkillWorld;

class SkillModuleTest : public SkillWorld {
 protected:
  // Each call makes a new default skill resolved at level 1, so bag values and result flags never
  // carry over from one case to the next.
  std::shared_ptr<SkillContext> Context(CharacterBase& caster, CharacterBase* target) {
    auto skill = assets.Skill({});
    SkillResolvedData data = skill->ResolveLevel(1, true, 0.0f);
    return std::make_shared<SkillContext>(skill, data, &caster, target);
  }
  // The battle unit of a character, which the modules' targeting helpers take instead of the
  // character.
  std::shared_ptr<BattleUnitRuntime> Record(CharacterBase& unit) {
    return unit.ActiveBattleRuntime();
  }
  // From here on projectiles are held in `launches` instead of flying; tests land them.
  void CatchLaunches() {
    battleManager->services.launchProjectile = [this](const SkillProjectileLaunch& launch) {
      // The launch is copied into the list together with its landing callback, which a test runs
      // later to make the projectile arrive.
      launches.push_back(launch);
      // Reporting success makes the module treat the projectile as being in flight and wait for
      // its landing.
      return true;
    };
  }
  std::shared_ptr<SkillProjectileStyleSO> Style() {
    return assets.Add(std::make_shared<SkillProjectileStyleSO>());
  }

  std::vector<SkillProjectileLaunch> launches;
};

// ---- explosive charge

TEST_F(SkillModuleTest, ExplosionCrossReachesArmsAndOptionalDiagonals) {
  auto hero = assets.Template("hero");
  auto foe = assets.Template("foe");
  CharacterBase& caster = Unit(hero, BattleSide::Player, {0, 3});
  const GridCell center{4, 3};
  // Covers the center, the arms at one and two cells, two diagonals and the odd cell (2, 1), which
  // lies on neither an arm nor a diagonal and is missing from all the expected results.
  const std::vector<GridCell> offsets = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},   {0, -1},
                                         {2, 0}, {0, -2}, {1, 1},  {-1, -1}, {2, 1}};
  // One foe stands on each offset, so the set of units hit shows the shape of the explosion.
  for (const GridCell o : offsets) Unit(foe, BattleSide::Enemy, {center.x + o.x, center.y + o.y});

  struct Case {
    int baseRange;
    int bonus;
    bool diagonals;
    float centerAdd;
    std::map<std::pair<int, int>, float> expected;
  };
  // The default damage share of cells other than the center. Diagonal cells use it too.
  const float arm = 0.7f;
  // Base range and bonus add up: 1 + 1 reaches (2, 0) and (0, -2). Diagonals do not depend on the
  // range, so range 0 with diagonals hits the center and the corners but no arms. A center bonus
  // of 0.25 gives 1.25, while -3 leaves the center at 1.0. Range 5 also reaches the caster's own
  // cell, four to the left, yet the caster is not in the result.
  const std::vector<Case> cases = {
      {1,
       0,
       false,
       0.0f,
       {{{0, 0}, 1.0f}, {{1, 0}, arm}, {{-1, 0}, arm}, {{0, 1}, arm}, {{0, -1}, arm}}},
      {1,
       1,
       false,
       0.0f,
       {{{0, 0}, 1.0f},
        {{1, 0}, arm},
        {{-1, 0}, arm},
        {{0, 1}, arm},
        {{0, -1}, arm},
        {{2, 0}, arm},
        {{0, -2}, arm}}},
      {0, 0, true, 0.25f, {{{0, 0}, 1.25f}, {{1, 1}, arm}, {{-1, -1}, arm}}},
      {0, 0, false, -3.0f, {{{0, 0}, 1.0f}}},
      {5,
       0,
       true,
       0.0f,
       {{{0, 0}, 1.0f},
        {{1, 0}, arm},
        {{-1, 0}, arm},
        {{0, 1}, arm},
        {{0, -1}, arm},
        {{2, 0}, arm},
        {{0, -2}, arm},
        {{1, 1}, arm},
        {{-1, -1}, arm}}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    ExplosiveChargeSkillModuleSO module;
    module.baseCrossRange = c.baseRange;
    auto context = Context(caster, nullptr);
    // A zero bonus leaves the key out, so those cases also cover the read of an absent key.
    if (c.bonus)
      context->SetRuntime<int32_t>(ExplosiveChargeSkillModuleSO::RuntimeKeyCrossRangeBonus,
                                   c.bonus);
    if (c.diagonals)
      context->SetRuntime<bool>(ExplosiveChargeSkillModuleSO::RuntimeKeyIncludeDiagonals, true);
    context->SetRuntime<float>(ExplosiveChargeSkillModuleSO::RuntimeKeyCenterDamageMultiplierAdd,
                               c.centerAdd);
    // Keyed by offset from the center, so the comparison does not depend on the order in which
    // hits are listed.
    std::map<std::pair<int, int>, float> got;
    for (const auto& hit : module.BuildExplosionHits(*context, *Record(caster), center))
      got[{hit.Unit->GridPosition().x - center.x, hit.Unit->GridPosition().y - center.y}] =
          hit.DamageMultiplier;
    EXPECT_EQ(got, c.expected) << "case " << i;
  }
}

TEST_F(SkillModuleTest, ExplosionBagValuesOfTheWrongTypeReadAsAbsent) {
  auto hero = assets.Template("hero");
  CharacterBase& caster = Unit(hero, BattleSide::Player, {0, 0});
  Unit(assets.Template("foe"), BattleSide::Enemy, {2, 0});
  Unit(assets.Template("far"), BattleSide::Enemy, {4, 0});
  ExplosiveChargeSkillModuleSO module;
  auto context = Context(caster, nullptr);
  // The range bonus is read as an integer and the center bonus as a float, so both values here
  // have the wrong type. If they were honoured, the far foe two cells away would be hit as well
  // and the center would rise to 4.0.
  context->SetRuntime<float>(ExplosiveChargeSkillModuleSO::RuntimeKeyCrossRangeBonus, 5.0f);
  context->SetRuntime<int32_t>(ExplosiveChargeSkillModuleSO::RuntimeKeyCenterDamageMultiplierAdd,
                               3);
  const auto hits = module.BuildExplosionHits(*context, *Record(caster), {2, 0});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0].DamageMultiplier, 1.0f);
}

TEST_F(SkillModuleTest, ChargeAimsAtTheNearestEnemyWithTheSideColumnPreference) {
  struct Case {
    BattleSide casterSide;
    int expectedColumn;
  };
  // The two near foes are equally far from the caster, one column to either side, so only the
  // column preference can decide. A player caster takes the lower column, an enemy caster the
  // higher one.
  for (const Case c : {Case{BattleSide::Player, 2}, Case{BattleSide::Enemy, 4}}) {
    // The units of the previous pass have to go, or they would stand as extra targets.
    battle->players.clear();
    battle->enemies.clear();
    const BattleSide other =
        c.casterSide == BattleSide::Player ? BattleSide::Enemy : BattleSide::Player;
    CharacterBase& caster = Unit(assets.Template("c"), c.casterSide, {3, 0});
    Unit(assets.Template("a"), other, {2, 2});
    Unit(assets.Template("b"), other, {4, 2});
    // The taunter is farther away, at five rows against two. The charge must still go to a near
    // foe, so taunt does not draw it.
    CharacterBase& taunter = Unit(assets.Template("t"), other, {3, 5});
    taunter.Runtime()->AddTimedState(std::string(CharacterRuntime::TimedStateTaunt), 10.0f);
    ExplosiveChargeSkillModuleSO module;
    std::shared_ptr<BattleUnitRuntime> target;
    int32_t range = 0;
    ASSERT_TRUE(module.TryResolveTarget(Record(caster), SkillResolvedData{}, target, range));
    // The range comes from the module and not from the resolved data, which is empty here.
    EXPECT_EQ(range, 99);
    EXPECT_EQ(target->GridPosition().x, c.expectedColumn);
  }
}

TEST_F(SkillModuleTest, ChargeWithoutStyleExplodesAtOnceOnTheTarget) {
  auto hero = assets.Template("hero", 10.0f);
  CharacterBase& caster = Unit(hero, BattleSide::Player, {0, 0});
  CharacterBase& target = Unit(assets.Template("foe"), BattleSide::Enemy, {3, 0});
  CharacterBase& neighbour = Unit(assets.Template("n"), BattleSide::Enemy, {3, 1});
  CharacterBase& ally = Unit(assets.Template("ally"), BattleSide::Player, {3, 2});
  ExplosiveChargeSkillModuleSO module;
  auto context = Context(caster, &target);
  DamageResult result;
  ASSERT_TRUE(module.ExecuteImpact(context, result));
  // The target at the center takes the full 20. Its neighbour, one cell away on an arm, takes 0.7
  // of that, which is 14.
  EXPECT_FLOAT_EQ(Missing(target), 20.0f);
  EXPECT_FLOAT_EQ(Missing(neighbour), 14.0f);
  EXPECT_FLOAT_EQ(Missing(ally), 0.0f);
  EXPECT_TRUE(context->damagedPrimaryTarget);
  EXPECT_TRUE(context->skipDefaultImpact);
  // The reported result is the primary target's hit, not the sum of all hits.
  EXPECT_FLOAT_EQ(result.FinalDamage, 20.0f);
  SkillHitList hits;
  // The module leaves its hit list in the bag for later readers. It holds the target and the
  // neighbour.
  ASSERT_TRUE(context->TryGetRuntime(ExplosiveChargeSkillModuleSO::RuntimeKeyHitTargets, hits));
  EXPECT_EQ(hits->size(), 2u);
}

TEST_F(SkillModuleTest, ChargeLandingCentresOnTheFallenPrimarysCell) {
  CatchLaunches();
  CharacterBase& caster = Unit(assets.Template("hero"), BattleSide::Player, {0, 0});
  CharacterBase& target = Unit(assets.Template("foe"), BattleSide::Enemy, {3, 0});
  CharacterBase& neighbour = Unit(assets.Template("n"), BattleSide::Enemy, {3, 1});
  ExplosiveChargeSkillModuleSO module;
  module.projectileStyle.Set(Style());
  auto context = Context(caster, &target);
  DamageResult result;
  ASSERT_TRUE(module.ExecuteImpact(context, result));
  ASSERT_EQ(launches.size(), 1u);
  // The projectile is still in flight, so the impact stays open, but the default impact is already
  // switched off.
  EXPECT_FALSE(context->IsDeferredImpactResolved());
  EXPECT_TRUE(context->skipDefaultImpact);
  // Kills the primary between launch and landing.
  target.TakeDamage(DamageInfo::Plain(1000.0f));
  launches[0].onImpact();
  EXPECT_TRUE(context->IsDeferredImpactResolved());
  // The explosion still centers on (3, 0), the cell where the target fell, so the neighbour takes
  // its usual arm share.
  EXPECT_FLOAT_EQ(Missing(neighbour), 14.0f);
  EXPECT_FALSE(context->damagedPrimaryTarget);
  // The dead primary is not recorded as damaged, while the context's target below still points to
  // it. The result is then taken from a hit that did land, the neighbour's 14.
  EXPECT_EQ(context->damagedTarget.Get(), nullptr);
  EXPECT_EQ(context->target.Get(), &target);
  EXPECT_FLOAT_EQ(context->executedDamageResult.FinalDamage, 14.0f);
}

// ---- acid bomb volley

TEST_F(SkillModuleTest, VolleyCoversEnemiesThenFansOutOnThePrimary) {
  CharacterBase& caster = Unit(assets.Template("hero"), BattleSide::Player, {0, 2});
  CharacterBase& a = Unit(assets.Template("a"), BattleSide::Enemy, {5, 2});
  CharacterBase& d = Unit(assets.Template("d"), BattleSide::Enemy, {4, 4});
  CharacterBase& b = Unit(assets.Template("b"), BattleSide::Enemy, {2, 2});
  CharacterBase& c = Unit(assets.Template("c"), BattleSide::Enemy, {3, 3});
  AcidBombVolleySkillModuleSO module;
  // The primary comes first although it is the farthest along the row. The others follow by
  // distance: b at 2, c at 3 + 1 = 4 and d at 4 + 2 = 6. They were placed in another order, so the
  // list cannot simply echo the order of creation.
  const auto ordered = module.BuildOrderedTargets(*Record(caster), &a);
  EXPECT_EQ(ordered, (std::vector<CharacterBase*>{&a, &b, &c, &d}));

  struct Case {
    int projectileCount;
    int bagExtra;
    std::vector<CharacterBase*> pool;
    std::vector<CharacterBase*> expected;
  };
  // Each target in the pool gets one projectile first, and the spare ones go to the primary: 3 + 2
  // = 5 shots at two foes give a, b, a, a, a. A count of 0 still fires one, and a negative extra
  // is ignored, so 2 with -4 stays 2.
  for (const Case& k : std::vector<Case>{
           {3, 0, {&a, &b, &c, &d}, {&a, &b, &c}},
           {3, 2, {&a, &b}, {&a, &b, &a, &a, &a}},
           {0, 0, {&a, &b}, {&a}},
           {2, -4, {&a, &b, &c}, {&a, &b}},
       }) {
    module.projectileCount = k.projectileCount;
    auto context = Context(caster, &a);
    context->SetRuntime<int32_t>(AcidBombVolleySkillModuleSO::RuntimeKeyAdditionalProjectileCount,
                                 k.bagExtra);
    const int total = module.ResolveProjectileCount(*context);
    EXPECT_EQ(AcidBombVolleySkillModuleSO::BuildProjectileTargets(total, k.pool, &a), k.expected)
        << k.projectileCount << "+" << k.bagExtra;
  }
}

TEST_F(SkillModuleTest, VolleyLanesAreCentredOnTheFlightLine) {
  AcidBombVolleySkillModuleSO module;
  struct Case {
    eng::Vector3 start;
    eng::Vector3 target;
    int index;
    int total;
    eng::Vector3 expected;
  };
  // The distance between neighbouring lanes.
  const float s = 0.18f;
  // A lane's offset is its index minus half of the last index, times the spacing. For four shots
  // the first lies at 0 - 1.5 = -1.5 lanes, or -0.27, and the last at +0.27, so the group stays
  // centered; the middle of three and a single shot do not move. A flight along x spreads on y.
  // When start and target differ only in z there is no direction in the plane, and the spread
  // falls back to x.
  for (const Case& c : std::vector<Case>{
           {{0, 0, 0}, {2, 0, 0}, 0, 4, {0, -1.5f * s, 0}},
           {{0, 0, 0}, {2, 0, 0}, 3, 4, {0, 1.5f * s, 0}},
           {{0, 0, 0}, {2, 0, 0}, 1, 3, {0, 0, 0}},
           {{0, 0, 0}, {2, 0, 0}, 0, 1, {0, 0, 0}},
           {{1, 1, 0}, {1, 1, 5}, 0, 2, {-0.5f * s, 0, 0}},
       }) {
    const eng::Vector3 got =
        module.ComputeSameTargetLaneOffset(c.start, c.target, c.index, c.total);
    EXPECT_NEAR(got.x, c.expected.x, 1e-6f) << c.index << "/" << c.total;
    EXPECT_NEAR(got.y, c.expected.y, 1e-6f) << c.index << "/" << c.total;
    EXPECT_NEAR(got.z, c.expected.z, 1e-6f) << c.index << "/" << c.total;
  }
}

TEST_F(SkillModuleTest, VolleyWithoutStyleHitsAtOnceAndSkipsTheFallen) {
  CharacterBase& caster = Unit(assets.Template("hero"), BattleSide::Player, {0, 0});
  CharacterBase& lone =
      Unit(assets.Template("lone", 10.0f, 10.0f, 100.0f), BattleSide::Enemy, {1, 0});
  AcidBombVolleySkillModuleSO module;
  auto context = Context(caster, &lone);
  DamageResult result;
  ASSERT_TRUE(module.ExecuteImpact(context, result));
  EXPECT_FLOAT_EQ(Missing(lone), 60.0f);  // three full hits of 20
  EXPECT_FALSE(context->HasDeferredImpactPending());
  SkillHitList hits;
  ASSERT_TRUE(context->TryGetRuntime(AcidBombVolleySkillModuleSO::RuntimeKeyHitTargets, hits));
  // The hit list names units and not hits, so three hits on one foe leave one entry.
  EXPECT_EQ(hits->size(), 1u);
  EXPECT_EQ(context->damageType, DamageType::Magical);

  // A target killed by the first hit takes no more.
  CharacterBase& frail =
      Unit(assets.Template("frail", 10.0f, 10.0f, 15.0f), BattleSide::Enemy, {1, 1});
  // Replaces the enemy list so that the first foe cannot take any of the second volley.
  battle->enemies = {frail.ActiveBattleRuntime()};
  auto second = Context(caster, &frail);
  ASSERT_TRUE(module.ExecuteImpact(second, result));
  // With 15 health against hits of 20, the first hit kills, and the later ones have to cope with a
  // dead target.
  EXPECT_FALSE(frail.Runtime()->IsAlive());
  EXPECT_TRUE(result.TargetDied);
}

TEST_F(SkillModuleTest, VolleyInFlightWaitsForEveryLandingWithStaggeredLaunches) {
  // Has to come before the impact, since the module launches its projectiles during that call.
  CatchLaunches();
  CharacterBase& caster = Unit(assets.Template("hero"), BattleSide::Player, {0, 0});
  CharacterBase& a = Unit(assets.Template("a"), BattleSide::Enemy, {1, 0});
  CharacterBase& b = Unit(assets.Template("b"), BattleSide::Enemy, {2, 0});
  AcidBombVolleySkillModuleSO module;
  module.projectileStyle.Set(Style());
  auto context = Context(caster, &a);
  DamageResult result;
  ASSERT_TRUE(module.ExecuteImpact(context, result));
  // Three shots at two foes are aimed at a, b and a again, so the middle launch is the one meant
  // for b.
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_FLOAT_EQ(launches[0].launchDelay, 0.0f);
  // Each launch waits 0.06 longer than the one before it.
  EXPECT_FLOAT_EQ(launches[1].launchDelay, 0.06f);
  EXPECT_FLOAT_EQ(launches[2].launchDelay, 0.12f);
  EXPECT_FALSE(context->IsDeferredImpactResolved());

  // The primary dies before anything lands: the result and target become the last hit's.
  a.TakeDamage(DamageInfo::Plain(1000.0f));
  // Landings may come in any order. The impact closes only once all three are in, and a landing on
  // a dead target still counts as one.
  launches[1].onImpact();
  EXPECT_FALSE(context->IsDeferredImpactResolved());
  launches[0].onImpact();
  launches[2].onImpact();
  EXPECT_TRUE(context->IsDeferredImpactResolved());
  // Both shots at the dead primary do nothing, so the only real hit, the one on b, supplies the
  // new target and the result.
  EXPECT_EQ(context->target.Get(), &b);
  EXPECT_FALSE(context->damagedPrimaryTarget);
  EXPECT_TRUE(context->hasExecutedDamageResult);
  // Exactly one hit: shots whose target has died are not passed on to the living foe.
  EXPECT_FLOAT_EQ(Missing(b), 20.0f);
}

// ---- conditional medic

TEST_F(SkillModuleTest, MedicPicksTheMostWoundedAllyBelowTheThreshold) {
  struct Member {
    GridCell cell;
    float health;  // of 100
  };
  struct Case {
    const char* name;
    float casterHealth;
    std::vector<Member> allies;
    bool includeSelf;
    int expected;  // index into allies, -1 the caster, -2 nobody
  };
  // The lowest health wins, then the shorter distance, then the earlier place in the list. The
  // threshold is strict, so 50 of 100 does not count as below a half. A caster at 20 is chosen
  // only when self is included, and otherwise nobody is, because the ally at 90 is too healthy.
  for (const Case& c : std::vector<Case>{
           {"ally below caster", 45.0f, {{{1, 0}, 40.0f}}, true, 0},
           {"ties go to the nearer", 100.0f, {{{3, 0}, 30.0f}, {{1, 0}, 30.0f}}, true, 1},
           {"full tie keeps the earlier", 100.0f, {{{0, 1}, 30.0f}, {{1, 0}, 30.0f}}, true, 0},
           {"self only, self excluded", 20.0f, {{{1, 0}, 90.0f}}, false, -2},
           {"self included", 20.0f, {{{1, 0}, 90.0f}}, true, -1},
           {"exactly at the threshold", 100.0f, {{{1, 0}, 50.0f}}, true, -2},
       }) {
    battle->players.clear();
    CharacterBase& caster = Unit(assets.Template("medic"), BattleSide::Player, {0, 0});
    // Health is set directly, which gives the exact value without going through damage rules.
    caster.Stats()->CurrentHealth = c.casterHealth;
    std::vector<CharacterBase*> allies;
    for (const Member& m : c.allies) {
      CharacterBase& ally = Unit(assets.Template("ally"), BattleSide::Player, m.cell);
      ally.Stats()->CurrentHealth = m.health;
      allies.push_back(&ally);
    }
    const auto chosen = ConditionalMedicSkillModuleSO::FindLowestHealthAllyBelowThreshold(
        caster.ActiveBattleRuntime(), 0.5f, c.includeSelf);
    CharacterBase* expected = c.expected == -2   ? nullptr
                              : c.expected == -1 ? &caster
                                                 : allies[static_cast<size_t>(c.expected)];
    EXPECT_EQ(chosen ? chosen->Character() : nullptr, expected) << c.name;
  }
}

TEST_F(SkillModuleTest, MedicHealMarksCriticalOnlyBelowATenth) {
  // The mark is strict as well: 5 of 100 is critical, 10 is not. It is judged on the health before
  // the heal, since 5 + 10 = 15 would no longer qualify.
  for (const auto& [health, critical] : {std::pair{5.0f, true}, std::pair{10.0f, false}}) {
    battle->players.clear();
    CharacterBase& medic = Unit(assets.Template("medic"), BattleSide::Player, {0, 0});
    CharacterBase& ally = Unit(assets.Template("ally"), BattleSide::Player, {1, 0});
    ally.Stats()->CurrentHealth = health;
    ConditionalMedicSkillModuleSO module;
    auto context = Context(medic, &ally);
    DamageResult result;
    ASSERT_TRUE(module.ExecuteImpact(context, result));
    EXPECT_TRUE(context->healedPrimaryTarget);
    EXPECT_EQ(context->healedCriticalTarget, critical) << health;
    EXPECT_FLOAT_EQ(Health(ally), health + 10.0f);  // base 10, no intelligence ratio
  }
}

TEST_F(SkillModuleTest, MedicDualCastHealsTheMostWoundedAndStrikesAtTheReducedEffect) {
  CharacterBase& medic = Unit(assets.Template("medic"), BattleSide::Player, {0, 0});
  CharacterBase& ally = Unit(assets.Template("ally"), BattleSide::Player, {1, 0});
  CharacterBase& foe = Unit(assets.Template("foe"), BattleSide::Enemy, {2, 0});
  ally.Stats()->CurrentHealth = 80.0f;  // nobody below the threshold
  ConditionalMedicSkillModuleSO module;
  // The context starts with the foe as its target, so with nobody below the threshold the strike
  // is the main effect and the heal is the extra one.
  auto context = Context(medic, &foe);
  // Halves both effects once the dual cast triggers: the heal drops from 10 to 5 and the damage
  // from 20 to 10.
  context->dualCastEffectMultiplier = 0.5f;
  eng::Random::Script({0.0});  // a roll of exactly 0 triggers even with chance 0
  DamageResult result;
  ASSERT_TRUE(module.ExecuteImpact(context, result));
  EXPECT_TRUE(context->dualCastTriggered);
  // The extra heal needs no one below the threshold. It goes to the most wounded ally, here from
  // 80 to 85.
  EXPECT_FLOAT_EQ(Health(ally), 85.0f);
  EXPECT_FLOAT_EQ(Missing(foe), 10.0f);
  // Healing the ally must not replace the foe as the context's target, nor the strike as the
  // reported result.
  EXPECT_EQ(context->target.Get(), &foe);
  EXPECT_EQ(context->damageType, DamageType::Magical);
  EXPECT_FLOAT_EQ(result.FinalDamage, 10.0f);
}

TEST_F(SkillModuleTest, MedicWithBothProjectilesWaitsForBothAndIgnoresTheDead) {
  CatchLaunches();
  CharacterBase& medic = Unit(assets.Template("medic"), BattleSide::Player, {0, 0});
  CharacterBase& ally = Unit(assets.Template("ally"), BattleSide::Player, {1, 0});
  Unit(assets.Template("foe"), BattleSide::Enemy, {2, 0});
  // Low enough to be a critical heal if it landed in time.
  ally.Stats()->CurrentHealth = 5.0f;
  ConditionalMedicSkillModuleSO module;
  const auto style = Style();
  module.healProjectileStyle.Set(style);
  module.damageProjectileStyle.Set(style);
  auto context = Context(medic, &ally);
  // A chance of 1 makes the dual cast certain, so no scripted roll is needed.
  context->dualCastChance = 1.0f;
  DamageResult result;
  ASSERT_TRUE(module.ExecuteImpact(context, result));
  ASSERT_EQ(launches.size(), 2u);
  ally.TakeDamage(DamageInfo::Plain(1000.0f));  // dies while the heal flies
  launches[0].onImpact();
  // One landing is not enough: the impact stays open until the other projectile has arrived too.
  EXPECT_FALSE(context->IsDeferredImpactResolved());
  launches[1].onImpact();
  EXPECT_TRUE(context->IsDeferredImpactResolved());
  // The heal neither revives the dead ally nor counts as done, so both heal flags stay false. The
  // strike is judged separately and still supplies the result.
  EXPECT_FALSE(context->healedPrimaryTarget);
  EXPECT_FALSE(context->healedCriticalTarget);
  EXPECT_TRUE(context->damagedPrimaryTarget);
  EXPECT_TRUE(context->hasExecutedDamageResult);
}

// ---- fortify and summon

TEST_F(SkillModuleTest, FortifyDurationAndResistBonuses) {
  struct Case {
    float levelDuration;
    float levelPhysical;
    float bagBonus;
    float expectedDuration;
    float expectedPhysical;
  };
  // A level value of 0 means unset and gives the defaults of 4 for the duration and 25 for the
  // resist. The bag bonus is added after that: 4 - 10 = -6 is raised to 0.01, and 6 + 2 = 8. A
  // negative level resist counts as set, so -5 is applied as it stands.
  for (const Case c : {Case{0.0f, 0.0f, 0.0f, 4.0f, 25.0f}, Case{0.0f, 0.0f, -10.0f, 0.01f, 25.0f},
                       Case{6.0f, -5.0f, 2.0f, 8.0f, -5.0f}}) {
    battle->players.clear();
    CharacterBase& tank = Unit(assets.Template("tank"), BattleSide::Player, {0, 0});
    HeavyFortifySkillModuleSO module;
    auto context = Context(tank, nullptr);
    context->fortifyDuration = c.levelDuration;
    context->fortifyPhysicalResistBonus = c.levelPhysical;
    // A zero bonus leaves the key out, which covers the case of a bag without it.
    if (c.bagBonus != 0.0f)
      context->SetRuntime<float>(HeavyFortifySkillModuleSO::DurationBonusRuntimeKey, c.bagBonus);
    DamageResult result;
    ASSERT_TRUE(module.ExecuteImpact(context, result));
    const auto& runtime = tank.Runtime();
    EXPECT_FLOAT_EQ(runtime->GetTimedStateRemaining("HeavyFortify.Active"), c.expectedDuration);
    EXPECT_TRUE(runtime->IsTaunting());
    EXPECT_FLOAT_EQ(tank.Stats()->PhysicalResist.GetValue(), c.expectedPhysical);
    // Only the physical bonus was changed for the level, so the magic resist keeps its default.
    EXPECT_FLOAT_EQ(tank.Stats()->MagicResist.GetValue(), 25.0f);
    // The context was made without a target, and the module points it at the caster.
    EXPECT_EQ(context->target.Get(), &tank);
    EXPECT_TRUE(context->skipDefaultImpact);
    float stored = 0.0f;
    // The duration in effect is also left in the bag, under the same name as the timed state.
    EXPECT_TRUE(context->TryGetRuntimeValue<float>("HeavyFortify.Active", stored));
    EXPECT_FLOAT_EQ(stored, c.expectedDuration);
  }
}

TEST_F(SkillModuleTest, SecondFortifyStacksResistsWhileStatesKeepTheLonger) {
  CharacterBase& tank = Unit(assets.Template("tank"), BattleSide::Player, {0, 0});
  HeavyFortifySkillModuleSO module;
  DamageResult result;
  ASSERT_TRUE(module.ExecuteImpact(Context(tank, nullptr), result));
  // Leaves 3 of the first fortify's 4 before the second one is cast.
  StepFor(1.0f);
  ASSERT_TRUE(module.ExecuteImpact(Context(tank, nullptr), result));
  // Each cast adds its own bonus of 25, so the two overlap instead of the second replacing the
  // first.
  EXPECT_FLOAT_EQ(tank.Stats()->PhysicalResist.GetValue(), 50.0f);
  // The state takes the longer of the 3 left and the new 4. It does not add them up to 7.
  EXPECT_NEAR(tank.Runtime()->GetTimedStateRemaining("HeavyFortify.Active"), 4.0f, 1e-4f);
  // The time since the first cast is now 4.05, past its duration of 4, while the second cast has
  // 0.95 left and keeps its 25.
  StepFor(3.05f);
  EXPECT_FLOAT_EQ(tank.Stats()->PhysicalResist.GetValue(), 25.0f);  // the first one ran out
}

TEST_F(SkillModuleTest, SummonTopsUpToTheWantedCountWithScaledStats) {
  // The template's attack of 99 must not appear on a drone, since attack is worked out from the
  // caster. Its health of 80 is the base for scaling.
  auto droneTemplate = assets.Template("drone", 99.0f, 0.0f, 80.0f);
  struct Case {
    int bagCount;            // 0: no key
    float attackMultiplier;  // 0: no key
    float healthAdd;
    float casterIntelligence;
    int alreadyLiving;
    int expectedSpawned;
    float expectedAttack;
    float expectedHealth;
  };
  // Attack is the caster's intelligence times the multiplier, as a whole number and at least 1: 23
  // * 0.7 = 16.1 gives 16, 33 * 0.5 = 16.5 gives 16 too, and intelligence 0 gives 1. A health add
  // of -5 stops at a tenth of 80, which is 8. A count of -3 still summons one. With two drones
  // already living and one wanted, none are added and none are removed.
  for (const Case c : {Case{0, 0.0f, 0.0f, 23.0f, 0, 1, 23.0f, 80.0f},
                       Case{2, 0.7f, 0.0f, 23.0f, 0, 2, 16.0f, 80.0f},
                       Case{0, 0.5f, 0.0f, 33.0f, 0, 1, 16.0f, 80.0f},
                       Case{0, 0.0f, -5.0f, 0.0f, 0, 1, 1.0f, 8.0f},
                       Case{-3, 0.0f, 0.0f, 23.0f, 0, 1, 23.0f, 80.0f},
                       Case{1, 0.0f, 0.0f, 23.0f, 2, 0, 0.0f, 0.0f}}) {
    battle->players.clear();
    battle->enemies.clear();
    CharacterBase& engineer =
        Unit(assets.Template("engineer", 10.0f, c.casterIntelligence), BattleSide::Player, {0, 0});
    SummonDroneSkillModuleSO module;
    module.summonTemplate.Set(droneTemplate);
    // Living drones are counted per owner id, so those added by hand below must carry the id the
    // module itself would build.
    const std::string owner = SummonDroneSkillModuleSO::BuildSummonOwnerId(&engineer);
    for (int i = 0; i < c.alreadyLiving; ++i) {
      std::shared_ptr<BattleUnitRuntime> added;
      battle->TryAddSummonUnit(std::make_shared<CharacterRuntime>(droneTemplate, "d", 1, 0, 100,
                                                                  std::vector<TeamSkill>{}, 0),
                               BattleSide::Player, owner, added);
    }
    auto context = Context(engineer, nullptr);
    if (c.bagCount) context->SetRuntime<int32_t>("SummonDrone.Count", c.bagCount);
    if (c.attackMultiplier > 0.0f)
      context->SetRuntime<float>("SummonDrone.AttackScaleMultiplier", c.attackMultiplier);
    if (c.healthAdd != 0.0f) context->SetRuntime<float>("SummonDrone.HealthScaleAdd", c.healthAdd);
    DamageResult result;
    ASSERT_TRUE(module.ExecuteImpact(context, result));
    int32_t spawned = -1;
    // The count is written even when nothing was spawned, as in the last case.
    ASSERT_TRUE(context->TryGetRuntimeValue<int32_t>("SummonDrone.SpawnedCount", spawned));
    EXPECT_EQ(spawned, c.expectedSpawned) << c.bagCount;
    EXPECT_EQ(battle->CountLivingSummons(BattleSide::Player, owner),
              std::max(c.alreadyLiving, c.expectedSpawned));
    if (c.expectedSpawned > 0) {
      // New summons are appended to the player list, so the last unit there is a drone of this
      // cast.
      const CharacterBase* drone = battle->players.back()->Character();
      EXPECT_FLOAT_EQ(drone->Stats()->Attack.BaseValue, c.expectedAttack) << c.bagCount;
      EXPECT_FLOAT_EQ(drone->Stats()->MaxHealth.GetValue(), c.expectedHealth) << c.bagCount;
      // The link back to the summoner.
      EXPECT_EQ(drone->Runtime()->SummonOwnerRuntime(), engineer.Runtime());
      EXPECT_EQ(drone->Runtime()->CurrentBasicAttackDamageType(), DamageType::Magical);
    }
  }
}

TEST_F(SkillModuleTest, SummonThatCannotBePlacedIsNotCounted) {
  // Makes the battle refuse each summon it is asked to place.
  battle->acceptSummons = false;
  CharacterBase& engineer = Unit(assets.Template("engineer"), BattleSide::Player, {0, 0});
  SummonDroneSkillModuleSO module;
  module.summonTemplate.Set(assets.Template("drone"));
  auto context = Context(engineer, nullptr);
  DamageResult result;
  // A refused placement does not make the impact fail. It only leaves the spawned count at 0.
  EXPECT_TRUE(module.ExecuteImpact(context, result));
  int32_t spawned = -1;
  context->TryGetRuntimeValue<int32_t>("SummonDrone.SpawnedCount", spawned);
  EXPECT_EQ(spawned, 0);
}

}  // namespace
}  // namespace game
