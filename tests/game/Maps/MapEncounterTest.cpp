/*
 * Opens small hand-built maps with a rule and checks how enemy squads are placed, numbered,
 * levelled and turned into ambushes. Each map test sets the rule and the map's tunables first,
 * then calls Open, which draws the start node, the node capacities and the squad placement; the
 * results are read back through the map's encounter queries. Those draws come from one global
 * random source, so a test that depends on them seeds or scripts it just before the call that
 * draws. The ambush tests go on to subscribe to the map's event, step time or walk, and watch
 * input blocking and the action panel.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Random.h"
#include "game/Maps/MapEnemyButtonOption.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using game::EnemyRank;
using game::MapNodeType;
using map_test::Graph;
using map_test::NodeOf;

// Adds a fixed six-node map and placement counts to the shared map world. The counts are read from
// the map on each call, so they describe the run opened last.
class MapEncounterTest : public map_test::MapWorld {
 protected:
  // Six nodes a..f in a chain; e is hidden (never takes encounters), a is the start.
  std::shared_ptr<game::MapDefinitionSO> Six() {
    auto def = Graph("a b c d e f", "a-b b-c c-d d-e e-f");
    // With a single candidate the start is certain, so a test that excludes the start node can
    // check "a" by name.
    def->startNodeCandidates = {"a"};
    NodeOf(*def, "e").nodeType = MapNodeType::Hidden;
    return def;
  }
  // Nodes without squads are left out, so size() is the number of occupied nodes and count(id)
  // tells whether a node holds any squad.
  std::map<std::string, int> SquadsPerNode() {
    std::map<std::string, int> out;
    for (const auto& id : map->NodeIds())
      if (int n = int(map->GetNodeEncounters(id).size())) out[id] = n;
    return out;
  }
  int Total() {
    int n = 0;
    for (const auto& [id, c] : SquadsPerNode()) n += c;
    return n;
  }
};

// One allocation setup with its expected result. The first row of numbers and includeStart go into
// the rule; exactTotal and minDistinctNodes must hold for every seed, so they are set only as
// tight as chance allows.
struct AllocationCase {
  const char* name;
  int minPer, maxPer, minSquads, minNodes, quota;
  bool includeStart;
  // Checks on the placed squads.
  int exactTotal;  // -1: not checked
  int minDistinctNodes;
};

// Capacities, minimums and quotas over many seeds: the invariants of every draw.
TEST(MapEnemyButtonOption, DefaultsToOneKnownEnemyAndANegativeWeightDrawsNothing) {
  game::MapEnemyButtonOption option;
  EXPECT_EQ(option.enemyId, "enemy_0");
  EXPECT_EQ(option.buttonText, "Known Enemy");
  EXPECT_EQ(option.Weight(), 1);
  // The stored weight may be negative, but Weight() reports -4 as 0.
  option.weight = -4;
  EXPECT_EQ(option.Weight(), 0);
}

TEST_F(MapEncounterTest, AllocationHonoursCapacitiesMinimumsAndExclusions) {
  // Five nodes can take squads (a, b, c, d, f), or four when the start is excluded. With
  // capacities of 0 to 2, a plain draw could total less than 6, so the squad minimum has to raise
  // it; six squads at two per node then need at least 3 nodes. In the last case four nodes of
  // capacity 0 or 1 hold at most 4 of the 9 squads, and the number varies with the seed, so no
  // exact total is checked.
  const std::vector<AllocationCase> cases = {
      {"max 0 places nothing", 0, 0, 5, 5, 4, true, 0, 0},
      {"max below min acts as min", 1, 0, 0, 0, 4, true, 4, 1},
      {"every node holds one: quota fills distinct nodes", 1, 1, 0, 0, 4, true, 4, 4},
      {"squad minimum reserves room for the quota", 0, 2, 6, 0, 6, true, 6, 3},
      {"node minimum is capped by the quota total", 0, 1, 0, 9, 2, false, 2, 1},
      {"capacity runs out before the quota", 0, 1, 0, 0, 9, false, -1, 0},
  };
  for (const auto& c : cases) {
    for (uint64_t seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      // Seeded before Open because the capacities and placement are drawn there; the trace above
      // names the seed of a failing draw.
      eng::Random::SetSeed(seed);
      auto rule = Rule({{"grunts", "巡逻", c.quota}});
      rule->minEnemySquadPerNode = c.minPer;
      rule->maxEnemySquadPerNode = c.maxPer;
      rule->minEnemySquadsPerMap = c.minSquads;
      rule->minEnemyNodesPerMap = c.minNodes;
      rule->includeStartNodeForEnemyAllocation = c.includeStart;
      ASSERT_TRUE(Open(Six(), rule));
      const auto placed = SquadsPerNode();
      EXPECT_FALSE(placed.count("e")) << "hidden nodes take no squads";
      if (!c.includeStart) {
        EXPECT_FALSE(placed.count("a"));
      }
      // The larger of the two bounds is the real cap, since a maximum below the minimum acts as
      // the minimum: min 1 and max 0 allow one squad.
      for (const auto& [id, n] : placed) EXPECT_LE(n, std::max(c.minPer, c.maxPer)) << id;
      if (c.exactTotal >= 0) {
        EXPECT_EQ(Total(), c.exactTotal);
      }
      EXPECT_GE(int(placed.size()), c.minDistinctNodes);
      // The map's own encounter count must agree with the sum over its nodes.
      EXPECT_EQ(int(map->EncounterCount()), Total());
    }
  }
}

TEST_F(MapEncounterTest, ExhaustedCapacityWarnsOncePerLaterQuotaAndFailingSquadsStopTheirQuota) {
  // Two nodes of capacity 1 give two places. The first quota takes one, "missing" takes none, the
  // third takes the last, and the fourth finds no room, which gives the single warning.
  auto rule = Rule({{"grunts", "", 1}, {"missing", "", 3}, {"grunts", "", 1}, {"grunts", "", 1}});
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  auto def = Graph("a b", "a-b");
  map->verboseLog = true;
  ASSERT_TRUE(Open(def, rule));
  EXPECT_EQ(Total(), 2) << "the unknown squad places nothing and stops only its own quota";
  EXPECT_EQ(log_.Texts(eng::LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "Encounter capacity exhausted while allocating squadId=grunts"));
  std::shared_ptr<game::MapNodeEncounterRuntime> e;
  ASSERT_TRUE(map->TryGetEncounter("test_enc_0001", e));
  // The quota's text is empty, so the encounter shows the default button text.
  EXPECT_EQ(e->buttonText, "Known Enemy");
  EXPECT_EQ(e->squadId, "grunts");
  EXPECT_EQ(e->enemies.size(), 2u);
}

// Ids restart with every build; a blank map id gives the prefix "map"; five digits stay.
TEST_F(MapEncounterTest, EncounterIdsAndSeededRunsRepeat) {
  auto rule = Rule({{"grunts", "", 3}, {"mixed", "", 2}});
  rule->minEnemySquadPerNode = 2;
  // Flattens everything random about a run into strings: start, evacuation node, then each
  // encounter with its node and its enemies' levels. Comparing two snapshots therefore compares
  // whole runs.
  auto snapshot = [&] {
    std::vector<std::string> out{map->SelectedStartNodeId(), map->SelectedEvacNodeId()};
    for (const auto& id : map->NodeIds())
      for (const auto& enc : map->GetNodeEncounters(id)) {
        out.push_back(enc->encounterId + "@" + id);
        for (const auto& en : enc->enemies)
          out.push_back(en->characterId + std::to_string(en->level));
      }
    return out;
  };
  auto def = Six();
  def->evacNodeCandidates = {"d", "f"};
  def->startNodeCandidates = {"a", "b", "c"};
  eng::Random::SetSeed(99);
  ASSERT_TRUE(Open(def, rule));
  const auto first = snapshot();
  // The first build has used up draws, so the seed must be set again for the second to start from
  // the same point.
  eng::Random::SetSeed(99);
  ASSERT_TRUE(Open(def, rule));
  EXPECT_EQ(snapshot(), first) << "the same seed builds the same run";
  std::set<std::string> ids;
  // Quotas of 3 and 2 make five encounters, numbered 0001 to 0005 although the map has been built
  // twice.
  for (int i = 1; i <= 5; ++i) ids.insert("test_enc_000" + std::to_string(i));
  std::set<std::string> got;
  for (const auto& id : map->NodeIds())
    for (const auto& enc : map->GetNodeEncounters(id)) got.insert(enc->encounterId);
  EXPECT_EQ(got, ids);

  map->mapProfiles = {{" ", def, rule, eng::Color::White()}};
  ASSERT_TRUE(map->OpenMap(" "));
  // Node a may hold no squad in this draw, so an empty list passes; the lookup of the first id
  // below is the check that holds for every draw.
  EXPECT_TRUE(map->GetNodeEncounters("a").empty() ||
              map->GetNodeEncounters("a")[0]->encounterId.rfind("map_enc_", 0) == 0);
  std::shared_ptr<game::MapNodeEncounterRuntime> e;
  EXPECT_TRUE(map->TryGetEncounter("map_enc_0001", e));
}

// Levels: a base for the squad plus the rank's offset, then no rank below the one beneath it.
TEST_F(MapEncounterTest, EnemyLevelsFollowRankOrder) {
  auto rule = Rule({{"mixed", "", 1}});
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  rule->minEnemyLevel = 3;
  rule->maxEnemyLevel = 3;
  rule->normalLevelOffsetRange = {4, 4};  // normal 7
  rule->eliteLevelOffsetRange = {1, 1};   // elite 4, raised to 7
  rule->bossLevelOffsetRange = {-9, -9};  // boss max(1, -6) = 1, raised to 7
  // The only node is also the start, so the squad has just one place to go.
  ASSERT_TRUE(Open(Graph("a", ""), rule));
  std::shared_ptr<game::MapNodeEncounterRuntime> e;
  ASSERT_TRUE(map->TryGetEncounter("test_enc_0001", e));
  ASSERT_EQ(e->enemies.size(), 3u);
  EXPECT_EQ(e->enemies[0]->rank, EnemyRank::Normal);
  EXPECT_EQ(e->enemies[0]->characterName, "grunt名");
  for (const auto& en : e->enemies) EXPECT_EQ(en->level, 7) << en->characterId;

  // Without normal enemies an elite only needs to be at least 1; the boss tops the elite.
  game::EnemySquadComposition top;
  // Base level 1 gives the elite 1 - 5 = -4, raised to 1, and the boss 1 + 2 = 3, which already
  // lies above the elite and stays.
  top.compositionId = "top";
  top.rules = {{EnemyRank::Elite, 1, {}, false}, {EnemyRank::Boss, 1, {}, false}};
  database->squadCompositions.push_back(top);
  rule->squadQuotas = {{"top", "", 1}};
  rule->minEnemyLevel = rule->maxEnemyLevel = 1;
  rule->eliteLevelOffsetRange = {-5, -5};
  rule->bossLevelOffsetRange = {2, 2};
  ASSERT_TRUE(Open(Graph("a", ""), rule));
  ASSERT_TRUE(map->TryGetEncounter("test_enc_0001", e));
  EXPECT_EQ(e->enemies[0]->level, 1);
  EXPECT_EQ(e->enemies[1]->level, 3);
}

// The ambush roll: chance 1 always fires, 0 only on an exact 0; cleared nodes never ambush.
TEST_F(MapEncounterTest, AmbushRollsAndTheirGates) {
  auto rule = Rule({{"grunts", "", 1}});
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  ASSERT_TRUE(Open(Graph("a", ""), rule));
  std::vector<std::string> ambushes;
  // A subscriber keeps input blocked after an ambush. Without one the map would unblock itself and
  // the blocked-input checks below would fail.
  map->OnEnemyAmbushTriggered.Add([&](const std::string& id) { ambushes.push_back(id); });

  // Each attempt draws the encounter pick, then the roll.
  eng::Random::Script({0, 0.0001});
  // The roll fires when it is no greater than the chance, so 0.0001 misses at chance 0. The chance
  // is clamped first: -1 counts as 0, which an exact 0 still meets.
  EXPECT_FALSE(map->TryTriggerEnemyAmbush("a", 0.f));
  eng::Random::ClearScript();
  eng::Random::Script({0, 0});
  EXPECT_TRUE(map->TryTriggerEnemyAmbush("a", -1.f)) << "an exact 0 fires even at chance 0";
  EXPECT_TRUE(map->IsNodeInputBlocked());
  EXPECT_FALSE(panel->shown);
  EXPECT_FALSE(map->TryTriggerEnemyAmbush("a", 1.f)) << "blocked input rolls nothing";
  map->SetNodeInputBlocked(false);
  eng::Random::ClearScript();
  eng::Random::Script({0, 1});
  EXPECT_TRUE(map->TryTriggerEnemyAmbush("a", 1.5f));
  EXPECT_EQ(ambushes, (std::vector<std::string>{"test_enc_0001", "test_enc_0001"}));

  // Input is unblocked first, so that the refusal below comes from the cleared encounter and not
  // from the block.
  map->SetNodeInputBlocked(false);
  map->MarkEncounterCleared("test_enc_0001");
  EXPECT_FALSE(map->TryTriggerEnemyAmbush("a", 1.f));
  EXPECT_TRUE(map->IsNodeCleared("a"));
}

// Staying on a node with a squad rolls every interval; anything that blocks restarts it.
TEST_F(MapEncounterTest, StayTimerRollsAtTheIntervalAndRestartsWhenBlocked) {
  auto rule = Rule({{"grunts", "", 1}});
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  map->enemyAmbushStayCheckInterval = 1.f;
  // Chance 1 makes every roll fire, so only the timer decides when the ambush comes.
  map->enemyAmbushStayChance = 1.f;
  ASSERT_TRUE(Open(Graph("a", ""), rule));
  int ambushes = 0;
  map->OnEnemyAmbushTriggered.Add([&](const std::string&) { ++ambushes; });
  StepFor(0.5f);
  map->SetNodeInputBlocked(true);
  Step();
  EXPECT_EQ(map->EnemyAmbushStayTimer(), 0.f);
  map->SetNodeInputBlocked(false);
  // Had the first 0.5 s been kept, the timer would now stand at 1.4 and have fired. From 0 it
  // reaches 0.9, and the next 0.2 s carries it past the interval of 1.
  StepFor(0.9f);
  EXPECT_EQ(ambushes, 0);
  StepFor(0.2f);
  EXPECT_EQ(ambushes, 1);
  EXPECT_TRUE(map->IsNodeInputBlocked());
}

// Without a listener an ambush gives the map back at once.
TEST_F(MapEncounterTest, AmbushWithoutSubscriberUnblocksAndShowsActions) {
  auto rule = Rule({{"grunts", "", 1}});
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  ASSERT_TRUE(Open(Graph("a", ""), rule));
  const int shows = panel->showCount;
  map->TriggerEnemyAmbush("test_enc_0001");
  EXPECT_FALSE(map->IsNodeInputBlocked());
  EXPECT_EQ(panel->showCount, shows + 1);
}

// An ambush on an intermediate node ends the walk there, with no actions shown.
TEST_F(MapEncounterTest, AmbushOnTheWayStopsTheWalk) {
  auto def = Graph("a b c", "a-b b-c");
  def->startNodeCandidates = {"a"};
  auto rule = Rule({{"grunts", "", 1}});
  // Keeps the squad off a, leaving b and c; the scripted node pick of 0 then puts it on b, halfway
  // along the walk.
  rule->includeStartNodeForEnemyAllocation = false;
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  map->enemyAmbushOnEnterChance = 1.f;
  map->fogRevealRadius = 2;
  eng::Random::Script({0, 1, 0, 0});  // start, capacities of b and c, the node pick
  ASSERT_TRUE(Open(def, rule));
  ASSERT_EQ(map->GetNodeEncounters("b").size(), 1u);
  std::string ambushed;
  // The subscription matters here: without a listener the map would show its actions again and the
  // panel count at the end would change.
  map->OnEnemyAmbushTriggered.Add([&](const std::string& id) { ambushed = id; });
  ASSERT_TRUE(map->TryMoveToNode("c"));
  // Counted after the walk has started, so that only what happens on the way and on arrival is
  // compared.
  const int shows = panel->showCount;
  WalkToEnd();
  EXPECT_EQ(map->CurrentNodeId(), "b");
  EXPECT_FALSE(map->IsMoving());
  EXPECT_TRUE(map->PendingMoveTargetNodeId().empty());
  EXPECT_EQ(ambushed, map->GetNodeEncounters("b")[0]->encounterId);
  EXPECT_EQ(panel->showCount, shows);
}

}  // namespace
