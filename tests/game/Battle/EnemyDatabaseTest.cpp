/*
 * Checks how the enemy catalog turns squad compositions and spawn weights into lists of templates,
 * and templates into runtimes. A composition is a list of rules, each asking for a number of
 * enemies of one rank, optionally limited to named ids or to distinct picks, and the squad is
 * filled in rule order. Picks are random, so the tests rely on the fixture's seeded scope, on
 * scripted draws or on a source of their own. They share a small catalog of one boss, two normals
 * and one elite.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/Characters/EnemyDatabase.h"
#include "tests/game/Battle/BattleTestWorld.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::EnemyDatabase;
using game::EnemyRank;
using game::EnemySquadComposition;
using game::EnemySquadRankRule;
using game::EnemyTemplateList;

std::shared_ptr<game::CharacterStatTemplateSO> Enemy(const std::string& id, EnemyRank rank,
                                                     float weight = 1.0f) {
  auto t = battle_test::MakeTemplate({.id = id});
  t->EnemyRank = rank;
  t->EnemySpawnWeight = weight;
  return t;
}

class EnemyDatabaseTest : public EngineFixture {
 protected:
  void SetUp() override {
    // Set up before anything is drawn, so picks that are not scripted repeat from run to run.
    scope_ = std::make_unique<eng::RandomScope>(5);
    db = &GetScene().CreateObject("Enemies").AddComponent<EnemyDatabase>();
    boss = Enemy("Boss", EnemyRank::Boss);
    n1 = Enemy("Grunt", EnemyRank::Normal);
    n2 = Enemy("Hound", EnemyRank::Normal);
    elite = Enemy("Guard", EnemyRank::Elite);
    // The null entry must be skipped by the picks and left out of the counts, which is why four
    // templates are expected from five entries.
    db->enemies = {boss, n1, nullptr, n2, elite};
  }
  void TearDown() override {
    // The engine is reset first, so the seeded scope outlives the scene's objects.
    ResetEngine();
    scope_.reset();
  }

  // The rule fields are rank, count, allowed ids and distinctness. The squad has 1 + 3 = 4 members
  // and, with just two normals in the catalog, can be built only when unique is false.
  static EnemySquadComposition BossAndNormals(bool unique) {
    EnemySquadComposition c;
    c.compositionId = "boss_pack";
    c.compositionName = "Boss Pack";
    c.rules = {EnemySquadRankRule{EnemyRank::Boss, 1, {}, true},
               EnemySquadRankRule{EnemyRank::Normal, 3, {}, unique}};
    return c;
  }

  // Two squads of size 2: "normals" (two distinct normals), then a boss with one normal.
  void SetNormalsAndSmallBossPack() {
    EnemySquadComposition normals;
    normals.compositionId = "normals";
    normals.rules = {EnemySquadRankRule{EnemyRank::Normal, 2, {}, true}};
    EnemySquadComposition withBoss = BossAndNormals(false);
    // The second rule is the one for normals. One instead of three brings this squad to size 2, so
    // it competes with "normals" for the same requests.
    withBoss.rules[1].count = 1;
    db->squadCompositions = {normals, withBoss};
  }

  EnemyDatabase* db = nullptr;
  std::shared_ptr<game::CharacterStatTemplateSO> boss, n1, n2, elite;

 private:
  std::unique_ptr<eng::RandomScope> scope_;
};

TEST_F(EnemyDatabaseTest, UniqueRulesNeedEnoughDistinctCandidates) {
  const EnemyTemplateList pool{boss, n1, n2};
  EnemyTemplateList squad;
  const auto unique = BossAndNormals(true);
  // Three distinct normals are wanted and the pool has two, so the whole call fails instead of
  // returning a short squad.
  EXPECT_FALSE(db->TryGenerateSquadByComposition(&unique, squad, &pool));

  const auto repeating = BossAndNormals(false);
  ASSERT_TRUE(db->TryGenerateSquadByComposition(&repeating, squad, &pool));
  ASSERT_EQ(squad.size(), 4u);
  EXPECT_EQ(squad[0], boss);
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(squad[i] == n1 || squad[i] == n2);

  // A unique pick is not repeated by a later unique rule of the same squad.
  EnemySquadComposition two;
  two.rules = {EnemySquadRankRule{EnemyRank::Normal, 1, {"grunt"}, true},
               EnemySquadRankRule{EnemyRank::Normal, 1, {}, true}};
  // Repeated because the pick is random. If uniqueness did not reach across rules, the second rule
  // would take n1 about half the time, and 20 lucky passes would have a chance of about one in a
  // million.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(db->TryGenerateSquadByComposition(&two, squad, &pool));
    EXPECT_EQ(squad[0], n1);
    EXPECT_EQ(squad[1], n2);
  }
}

TEST_F(EnemyDatabaseTest, RuleIdsNameCatalogTemplatesOnly) {
  EnemySquadComposition c;
  // Ids are trimmed and compared without regard to case, and the blank one is ignored.
  c.rules = {EnemySquadRankRule{EnemyRank::Normal, 1, {"  GRUNT ", "grunt", ""}, true}};
  EnemyTemplateList squad;
  ASSERT_TRUE(db->TryGenerateSquadByComposition(&c, squad, nullptr));
  EXPECT_EQ(squad, EnemyTemplateList{n1});
  // Named once even when spelt twice: a unique rule of two cannot be filled.
  c.rules[0].count = 2;
  EXPECT_FALSE(db->TryGenerateSquadByComposition(&c, squad, nullptr));

  // An id missing from the catalog gives no candidate even when the pool has it.
  auto stray = Enemy("Stray", EnemyRank::Normal);
  const EnemyTemplateList pool{stray};
  c.rules = {EnemySquadRankRule{EnemyRank::Normal, 1, {"Stray"}, true}};
  EXPECT_FALSE(db->TryGenerateSquadByComposition(&c, squad, &pool));

  // An empty pool is a pool; no pool at all means the whole catalog.
  c.rules = {EnemySquadRankRule{EnemyRank::Elite, 1, {}, true}};
  const EnemyTemplateList empty;
  EXPECT_FALSE(db->TryGenerateSquadByComposition(&c, squad, &empty));
  ASSERT_TRUE(db->TryGenerateSquadByComposition(&c, squad, nullptr));
  EXPECT_EQ(squad, EnemyTemplateList{elite});
}

TEST_F(EnemyDatabaseTest, CompositionLookupAndBadInput) {
  EnemySquadComposition first;
  first.compositionId = "squad_a";
  first.compositionName = "Alpha";
  first.rules = {EnemySquadRankRule{EnemyRank::Elite, 1, {}, true}};
  EnemySquadComposition second = first;
  // Apart from case, this id equals the name of the first squad. Both therefore match "ALPHA", and
  // the order of the list decides, not id before name.
  second.compositionId = "alpha";
  second.rules = {EnemySquadRankRule{EnemyRank::Boss, 1, {}, true}};
  db->squadCompositions = {first, second};

  EnemyTemplateList squad{n1};
  ASSERT_TRUE(db->TryGenerateSquadByCompositionId("ALPHA", squad, nullptr));
  EXPECT_EQ(squad, EnemyTemplateList{elite});  // the first match, by name
  ASSERT_TRUE(db->TryGenerateSquadByCompositionId("Squad_A", squad, nullptr, false));
  EXPECT_EQ(squad, EnemyTemplateList{elite});

  for (const char* id : {"", "   ", "missing"}) {
    // Filled beforehand, so that the check below proves that a failed call clears the output.
    squad = {n1};
    EXPECT_FALSE(db->TryGenerateSquadByCompositionId(id, squad, nullptr)) << id;
    EXPECT_TRUE(squad.empty()) << id;
  }
  EnemySquadComposition noRules;
  EXPECT_FALSE(db->TryGenerateSquadByComposition(&noRules, squad, nullptr));
  EXPECT_FALSE(db->TryGenerateSquadByComposition(nullptr, squad, nullptr));
  EnemySquadComposition zero;
  zero.rules = {EnemySquadRankRule{EnemyRank::Normal, 0, {}, true}};
  EXPECT_EQ(zero.GetSquadSize(), 0);
  EXPECT_FALSE(db->TryGenerateSquadByComposition(&zero, squad, nullptr));
}

TEST_F(EnemyDatabaseTest, WeightedPickBoundaries) {
  auto zero = Enemy("Zero", EnemyRank::Normal, 0.0f);
  auto one = Enemy("One", EnemyRank::Normal, 1.0f);
  auto three = Enemy("Three", EnemyRank::Normal, 3.0f);
  auto zeroB = Enemy("ZeroB", EnemyRank::Normal, 0.0f);
  auto zeroC = Enemy("ZeroC", EnemyRank::Normal, -2.0f);
  struct Row {
    const char* name;
    EnemyTemplateList list;
    double draw;
    std::shared_ptr<game::CharacterStatTemplateSO> expected;
  };
  // The draw lies between 0 and the total weight, here 1 + 3 = 4, and the first entry whose
  // running sum reaches it wins: a draw of 1 still takes one, a larger draw takes three. Entries
  // weighing 0 or less are passed over, or a draw of 0 would pick a weightless leader. If no entry
  // has weight, the draw is an index, so 2 means the third.
  const std::vector<Row> rows = {
      {"r = 0 picks the first weighted entry", {one, three}, 0.0, one},
      {"r = total picks the last", {one, three}, 4.0, three},
      {"r on the boundary stays", {one, three}, 1.0, one},
      {"weightless leading entry is never picked", {zero, one, three}, 0.0, one},
      {"all weightless: a uniform index", {zero, zeroB, zeroC}, 2.0, zeroC},
  };
  for (const auto& r : rows) {
    // Drops a draw the previous row may have left unused, so each row starts with only its own.
    eng::Random::ClearScript();
    eng::Random::Script({r.draw});
    EXPECT_EQ(EnemyDatabase::PickWeighted(r.list), r.expected) << r.name;
  }
  eng::Random::ClearScript();

  int picksOfThree = 0;
  // With the script cleared, the seeded generator supplies the draws. The heavier entry holds 3 of
  // 4 parts; over 4000 picks the standard deviation is about 0.007, so a tolerance of 0.03 is
  // wide.
  for (int i = 0; i < 4000; ++i)
    if (EnemyDatabase::PickWeighted({one, three}) == three) ++picksOfThree;
  EXPECT_NEAR(picksOfThree / 4000.0, 0.75, 0.03);
}

TEST_F(EnemyDatabaseTest, RuntimesAndRandomTemplates) {
  auto zeroLevel = EnemyDatabase::CreateRuntime(n1, 0);
  ASSERT_TRUE(zeroLevel);
  EXPECT_EQ(zeroLevel->Level(), 1);
  EXPECT_EQ(zeroLevel->CharacterName(), n1->CharacterID);
  // The growth gives level 7 a higher maximum than level 1, and a new runtime must start with its
  // health at that raised maximum.
  n1->LevelUpGrowths = {
      game::StatGrowthConfig{game::StatType::MaxHealth, game::GrowthValueType::Flat, 10.0f, true}};
  auto seventh = EnemyDatabase::CreateRuntime(n1, 7);
  EXPECT_EQ(seventh->Level(), 7);
  EXPECT_GT(seventh->Stats()->MaxHealth.GetValue(), zeroLevel->Stats()->MaxHealth.GetValue());
  EXPECT_FLOAT_EQ(seventh->Stats()->CurrentHealth, seventh->Stats()->MaxHealth.GetValue());
  EXPECT_EQ(EnemyDatabase::CreateRuntime(nullptr, 3), nullptr);

  EXPECT_TRUE(db->GetRandomTemplates(0, false).empty());
  const auto all = db->GetRandomTemplates(10, true);
  EXPECT_EQ(all.size(), 4u);  // capped at the present templates
  // Six runtimes from four templates are possible only because false allows repeats; with true,
  // the call above stops at four.
  const auto many = db->CreateRandomRuntimes(6, false, 2);
  EXPECT_EQ(many.size(), 6u);
  EXPECT_EQ(db->GetById("Grunt"), n1);
  // This lookup is exact, unlike the ids in rules and compositions, which ignore case.
  EXPECT_EQ(db->GetById("grunt"), nullptr);
  EXPECT_EQ(db->GetById(" "), nullptr);
}

// Both compositions have size 2, so the last argument decides: true favours the one with the boss.
TEST_F(EnemyDatabaseTest, GenerateSquadPrefersBossCompositionsAndFallsBack) {
  SetNormalsAndSmallBossPack();
  const auto bossSquad = db->GenerateSquad(2, nullptr, true);
  ASSERT_EQ(bossSquad.size(), 2u);
  EXPECT_EQ(bossSquad[0], boss);
  // No composition of size 3 builds: weighted picks without repeats from the catalog.
  const auto fallback = db->GenerateSquad(3, nullptr, false);
  EXPECT_EQ(fallback.size(), 3u);
  EXPECT_TRUE(db->GenerateSquad(0, nullptr, false).empty());
}

// Handed a source (as a map run hands its own), every pick of a squad comes from it and none from
// the shared generator.
TEST_F(EnemyDatabaseTest, AHandedSourceMakesEverySquadPick) {
  // Draws at the top of every range: the last composition, the last weighted candidate.
  game::RandomSource top;
  // The upper bound is exclusive, so the last valid index is one below it.
  top.range = [](int, int maxExclusive) { return maxExclusive - 1; };
  top.value = [] { return 1.0f; };
  top.floatRange = [](float, float b) { return b; };
  SetNormalsAndSmallBossPack();
  eng::Random::Script({0.0});
  // The last composition is the boss pack. Its first rule has the boss as its one candidate, and
  // the last normal is n2.
  EXPECT_EQ(db->GenerateSquad(2, nullptr, false, top), (EnemyTemplateList{boss, n2}));
  EnemyTemplateList squad;
  ASSERT_TRUE(db->TryGenerateSquadByCompositionId("normals", squad, nullptr, top));
  // n2 is the last candidate and goes first; the rule is unique, so n1 is what remains for the
  // second pick.
  EXPECT_EQ(squad, (EnemyTemplateList{n2, n1}));
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 1u) << "the shared generator was not drawn from";
  // The unused draw is removed, or it would feed the next pick from the shared generator.
  eng::Random::ClearScript();
}

// A second database destroys its own object; the first stays the instance.
TEST_F(EnemyDatabaseTest, FirstInstanceWins) {
  // The reference must not be used afterwards, since the object behind it is on its way out.
  auto& other = GetScene().CreateObject("Other").AddComponent<EnemyDatabase>();
  (void)other;
  EXPECT_EQ(EnemyDatabase::Instance(), db);
}

}  // namespace
