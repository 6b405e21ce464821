/*
 * Drives a map run directly, without the map controller, and checks its paths, fog, encounters,
 * loot records and timers. Chain supplies a small graph, and Started takes it through the setup
 * calls in order to a party standing on the start node. Random choices of the run come from one
 * file-wide generator behind DrawRange and DrawValue, which the fixture reseeds before each test.
 * The countdown test uses a bare run instead, since the timers need no graph.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/Maps/MapRun.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using game::MapNodeType;
using game::MapNodeVisualState;
using game::MapRun;
using map_test::Graph;
using map_test::NodeOf;
using Strings = std::vector<std::string>;

// A source of draws of its own, seeded per test.
std::mt19937 g_draws;
// The upper bound is exclusive: DrawRange(2, 5) gives 2, 3 or 4. An empty or reversed range
// returns lo without using up a draw, so it does not shift later results.
int DrawRange(int lo, int hi) { return hi <= lo ? lo : lo + int(g_draws() % uint32_t(hi - lo)); }
// Yields 0 to 0.999 in steps of a thousandth. As 1 is never reached, a test of draw < chance
// surely passes at chance 1 and surely fails at chance 0.
float DrawValue() { return float(g_draws() % 1000) / 1000.f; }

// a - b - c - d with a hidden h off b, undiscovered at the start; the party starts on a.
std::shared_ptr<game::MapDefinitionSO> Chain() {
  auto def = Graph("a b c d h", "a-b b-c c-d b-h");
  def->startNodeCandidates = {"a"};
  NodeOf(*def, "h").nodeType = MapNodeType::Hidden;
  NodeOf(*def, "h").startDiscovered = false;
  return def;
}

// The draw functions go in before Begin so that each later step can use them. The graph must exist
// before special nodes are chosen, and the start node must be known before squads are placed,
// because a rule can exclude it. The map id "m" becomes the prefix of the encounter ids and search
// keys expected below. PlaceAtStart is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
MapRun Started(std::shared_ptr<game::MapDefinitionSO> def,
               std::shared_ptr<game::MapActionRuleSO> rule = nullptr,
               const game::EnemyDatabase* enemies = nullptr) {
  MapRun run;
  run.random = {&DrawRange, &DrawValue};
  run.Begin(std::move(def), std::move(rule), "m");
  run.BuildGraph();
  run.SelectSpecialNodes();
  run.BuildEncounters(enemies, false);
  EXPECT_TRUE(run.PlaceAtStart());
  return run;
}

// Keeps the order of NodeIds, so the expected lists must name nodes in the order the graph
// declares them.
Strings Visible(const MapRun& run) {
  Strings out;
  for (const auto& id : run.NodeIds())
    if (run.IsNodeVisible(id)) out.push_back(id);
  return out;
}

class MapRunTest : public map_test::MapWorld {
 protected:
  void SetUp() override {
    MapWorld::SetUp();
    // The generator is global and keeps its state between tests; reseeding makes a result
    // independent of which tests ran earlier.
    g_draws.seed(5);
  }
};

// The fog follows the party; paths run on the graph, the visited-only search through visited
// nodes; an arrival visits, traverses and discovers.
TEST_F(MapRunTest, PathsAndFogFollowTheParty) {
  MapRun run = Started(Chain());
  ASSERT_EQ(run.CurrentNodeId(), "a");
  Strings pairs;
  for (const auto& p : run.Pairs()) pairs.push_back(p.edgeKey);
  EXPECT_EQ(pairs, (Strings{"a->b", "b->c", "c->d", "b->h"}));

  run.UpdateFogOfWar(1);
  EXPECT_EQ(Visible(run), (Strings{"a", "b"}));
  EXPECT_TRUE(run.IsEdgeRevealed("a->b"));
  // b is in sight but c is not, and one visible end does not reveal this edge.
  EXPECT_FALSE(run.IsEdgeRevealed("b->c"));
  EXPECT_EQ(run.CalculateNodeVisualState("b"), MapNodeVisualState::Reachable);
  EXPECT_EQ(run.CalculateNodeVisualState("c"), MapNodeVisualState::Locked);
  EXPECT_EQ(run.CalculateNodeVisualState("h"), MapNodeVisualState::HiddenUndiscovered);
  // Fog does not limit movement: d is out of sight yet can be reached through the graph.
  EXPECT_TRUE(run.CanMoveTo("d"));
  EXPECT_EQ(run.FindPath("a", "d", false), (Strings{"a", "b", "c", "d"}));
  EXPECT_TRUE(run.FindPath("a", "d", true).empty()) << "b and c were never visited";

  run.Arrive("a", "b");
  run.UpdateFogOfWar(1);
  EXPECT_EQ(Visible(run), (Strings{"a", "b", "c", "h"}));
  EXPECT_TRUE(run.IsNodeRevealed("a")) << "what was seen stays revealed";
  EXPECT_TRUE(run.IsEdgeTraversed("a->b"));
  EXPECT_EQ(run.CalculateNodeVisualState("a"), MapNodeVisualState::Visited);
  EXPECT_EQ(run.CalculateNodeVisualState("b"), MapNodeVisualState::Current);
  EXPECT_EQ(run.CalculateNodeVisualState("h"), MapNodeVisualState::Reachable);
  // c itself is still unvisited. The visited-only search accepts an unvisited target as long as
  // the nodes on the way, here a and b, were visited.
  EXPECT_EQ(run.FindPath("a", "c", true), (Strings{"a", "b", "c"}));

  // Radius 0 leaves just the party's own node visible. Visibility is recomputed on each update,
  // while revealed nodes accumulate.
  run.UpdateFogOfWar(0);
  EXPECT_EQ(Visible(run), (Strings{"b"}));
  EXPECT_TRUE(run.IsNodeRevealed("c"));
}

// Encounters and ambush rolls come from the run's source: the same seed places the same squads
// at the same levels; a roll of chance 1 springs an uncleared one, chance 0 none.
TEST_F(MapRunTest, EncountersAndAmbushRollsForASeededSource) {
  auto rule = Rule({{"grunts", "巡逻", 2}});
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  rule->includeStartNodeForEnemyAllocation = false;
  rule->minEnemyLevel = 2;
  rule->maxEnemyLevel = 9;
  // Flattens a run into strings such as "m_enc_0001@b" followed by the enemy levels, so one
  // comparison covers ids, places and levels.
  const auto placed = [&](const MapRun& run) {
    Strings out;
    for (const auto& id : run.NodeIds())
      for (const auto& e : run.GetNodeEncounters(id)) {
        out.push_back(e->encounterId + "@" + id);
        for (const auto& enemy : e->enemies) out.push_back(std::to_string(enemy->level));
      }
    return out;
  };
  eng::Random::SetSeed(3);
  const MapRun first = Started(Chain(), rule, database);
  // SetUp seeded this generator for the first run, which then consumed draws. Both generators must
  // be rewound here, or the second run would continue the sequence and could differ.
  g_draws.seed(5);
  eng::Random::SetSeed(3);
  MapRun run = Started(Chain(), rule, database);
  EXPECT_EQ(placed(run), placed(first));
  ASSERT_EQ(run.EncounterCount(), 2u);
  MapRun::Encounter one, two;
  ASSERT_TRUE(run.TryGetEncounter("m_enc_0001", one));
  ASSERT_TRUE(run.TryGetEncounter("m_enc_0002", two));
  EXPECT_NE(one->nodeId, two->nodeId) << "one squad per node";
  for (const auto& e : {one, two}) {
    EXPECT_NE(e->nodeId, "a") << "not on the start";
    EXPECT_NE(e->nodeId, "h") << "not on a hidden node";
  }

  EXPECT_EQ(run.RollAmbush(one->nodeId, 1.f), one->encounterId);
  EXPECT_EQ(run.RollAmbush(one->nodeId, 0.f), "");
  EXPECT_EQ(run.RollAmbush("a", 1.f), "") << "nothing to spring on the start";
  run.MarkEncounterCleared(one->encounterId);
  EXPECT_TRUE(run.IsNodeCleared(one->nodeId));
  EXPECT_FALSE(run.HasUnclearedEncounter(one->nodeId));
  EXPECT_EQ(run.RollAmbush(one->nodeId, 1.f), "");
  // The party never left a, so a cleared node shows as Cleared even without a visit.
  EXPECT_EQ(run.CalculateNodeVisualState(one->nodeId), MapNodeVisualState::Cleared);
}

// A search's record is made once per action key and run, in a grid of the size asked; a blank
// key has none; clearing the run drops the records.
TEST_F(MapRunTest, LootRecordsLiveOncePerActionKeyForTheRun) {
  MapRun run = Started(Chain());
  const auto search =
      game::MapNodeActionConfig::Create(game::MapNodeActionType::Search, "搜索", "", true, false);
  const auto loot = game::MapNodeActionConfig::Create(game::MapNodeActionType::Search, "战利品",
                                                      "encounterLoot:m_enc_0001", true, false);
  EXPECT_EQ(run.BuildSearchActionKey("a", &search), "m|a|search");
  // The payload replaces the plain "search" part, with its colon turned into the key's own
  // separator.
  EXPECT_EQ(run.BuildSearchActionKey("a", &loot), "m|a|encounterLoot|m_enc_0001");
  // An empty node id becomes "node", and a null action counts as a plain search.
  EXPECT_EQ(run.BuildSearchActionKey("", nullptr), "m|node|search");

  MapRun::LootInputs inputs;
  inputs.gridWidth = 5;
  inputs.gridHeight = 3;
  EXPECT_FALSE(run.HasSearchActionOpened("a", search));
  const MapRun::SearchRecord record = run.GetOrCreateSearchRecord("m|a|search", "a", inputs);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->actionKey, "m|a|search");
  EXPECT_EQ(record->gridData->Width(), 5);
  EXPECT_EQ(record->gridData->Height(), 3);
  EXPECT_TRUE(record->entries.empty()) << "no drop table, no drops";
  // Creating the record is what marks the search as opened; revealing it is a separate step
  // further down.
  EXPECT_TRUE(run.HasSearchActionOpened("a", search));
  EXPECT_EQ(run.GetOrCreateSearchRecord("m|a|search", "a", inputs), record);
  EXPECT_EQ(run.GetOrCreateSearchRecord(" ", "a", inputs), nullptr);
  run.MarkSearchRecordRevealed("m|a|search");
  EXPECT_TRUE(record->revealedOnce);

  run.Clear();
  EXPECT_TRUE(run.SearchLootByActionKey().empty());
  EXPECT_TRUE(run.NodeIds().empty());
  EXPECT_EQ(run.CurrentNodeId(), "");
}

// The countdown runs out once; an expired or untimed run counts nothing. The stay timer fires
// at its interval and starts again.
TEST_F(MapRunTest, CountdownAndStayTimer) {
  MapRun run;
  run.StartCountdown(3);
  EXPECT_TRUE(run.HasActiveTimeLimit());
  EXPECT_FALSE(run.TickCountdown(1));
  EXPECT_FLOAT_EQ(run.RemainingTimeSeconds(), 2);
  // 2 seconds are left and 2.5 pass: the tick reports the end and the remainder stops at 0 instead
  // of going to -0.5.
  EXPECT_TRUE(run.TickCountdown(2.5f));
  EXPECT_FLOAT_EQ(run.RemainingTimeSeconds(), 0);
  run.ExpireCountdown();
  EXPECT_TRUE(run.IsTimeExpired());
  EXPECT_FALSE(run.HasActiveTimeLimit());
  EXPECT_FALSE(run.TickCountdown(1));
  // A limit of 0 means an untimed run, and starting it also resets the expired state left by the
  // previous countdown.
  run.StartCountdown(0);
  EXPECT_FALSE(run.HasActiveTimeLimit());
  EXPECT_FALSE(run.IsTimeExpired());
  EXPECT_FALSE(run.TickCountdown(1));

  EXPECT_FALSE(run.AdvanceStayTimer(4, 10));
  EXPECT_FALSE(run.AdvanceStayTimer(4, 10));
  // The sums are 4, 8 and 12, so the third call passes 10. The timer restarts from 0 and the
  // surplus 2 is dropped.
  EXPECT_TRUE(run.AdvanceStayTimer(4, 10));
  EXPECT_FLOAT_EQ(run.StayTimer(), 0);
}

}  // namespace
