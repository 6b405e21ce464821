#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/LineRenderer.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using game::MapNodeActionType;
using game::MapNodeType;
using map_test::Graph;
using map_test::NodeOf;

class MapGraphTest : public map_test::MapWorld {};

std::vector<std::string> Neighbors(const game::MapController& map, const std::string& id) {
  const auto* list = map.GetNeighbors(id);
  return list ? *list : std::vector<std::string>{};
}

// Repeated ids, unknown names and repeated edges are skipped the way the run promises.
TEST_F(MapGraphTest, GraphKeepsFirstNodeSkipsUnknownEdgesAndDrawsOneLinePerPair) {
  auto def = Graph("a b c d", "a-b b-a b>c c-zz a-b c>d d>c");
  game::MapNodeData twin;
  twin.nodeId = "b";
  twin.position = {40, -30};
  twin.nodeType = MapNodeType::Hidden;
  def->nodes.push_back(twin);
  ASSERT_TRUE(Open(def));

  EXPECT_EQ(map->NodeIds(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(map->GetNode("b")->nodeType, MapNodeType::Normal) << "the first b wins";
  EXPECT_EQ(Neighbors(*map, "a"), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Neighbors(*map, "b"), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Neighbors(*map, "c"), (std::vector<std::string>{"d"})) << "one-way b>c and c-zz";
  EXPECT_EQ(Neighbors(*map, "d"), (std::vector<std::string>{"c"}));
  EXPECT_FALSE(map->IsDirectNeighbor("c", "b"));

  std::vector<std::string> names;
  for (const auto& line : map->Lines()) names.push_back(line->Line()->GetGameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Line_a_b", "Line_b_c", "Line_c_d"}));
  const auto* line = map->Lines()[1]->Line();
  EXPECT_FALSE(line->UseWorldSpace());
  EXPECT_EQ(line->GetPosition(0), eng::Vector3(0, 0, 0));
  EXPECT_EQ(line->GetPosition(1), eng::Vector3(1.5f, 0, 0));

  // The ignored twin still widens the bounds (padding 2 on every side).
  ASSERT_TRUE(map->HasMapLocalBounds());
  EXPECT_FLOAT_EQ(map->MapLocalBounds().Min().x, -1.5f - 2);
  EXPECT_FLOAT_EQ(map->MapLocalBounds().Max().x, 40 + 2);
  EXPECT_FLOAT_EQ(map->MapLocalBounds().Min().y, -30 - 2);
  EXPECT_EQ(game::MapController::BuildEdgeKey("b", "a"), "a->b");
  EXPECT_EQ(game::MapController::BuildEdgeKey("a", "a"), "a->a");
}

struct CandidateCase {
  const char* name;
  std::vector<std::string> starts;
  std::vector<std::string> evacs;
  std::vector<MapNodeType> types;  // of a..d
  std::vector<double> script;      // start draw, evac draw
  std::string start;
  std::string evac;
};

// Start and evacuation nodes come from the candidates by a uniform draw, with their fallbacks.
TEST_F(MapGraphTest, StartAndEvacuationNodesAreDrawnFromValidCandidates) {
  const MapNodeType N = MapNodeType::Normal, E = MapNodeType::Evac;
  const std::vector<CandidateCase> cases = {
      {"second of each", {"a", "b"}, {"c", "d"}, {N, N, N, N}, {1, 1}, "b", "d"},
      {"unknown and repeated ids drop out",
       {"zz", "c", "c", " "},
       {"d"},
       {N, N, N, N},
       {0, 0},
       "c",
       "d"},
      {"no valid start: startNodeId", {"zz"}, {"d"}, {N, N, N, N}, {0}, "a", "d"},
      {"no evacuation candidate: authored Evac nodes", {"a"}, {}, {N, E, N, E}, {0, 1}, "a", "d"},
      {"no evacuation at all", {"a"}, {"zz"}, {N, N, N, N}, {0}, "a", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto def = Graph("a b c d", "a-b b-c c-d");
    def->startNodeCandidates = c.starts;
    def->evacNodeCandidates = c.evacs;
    for (size_t i = 0; i < c.types.size(); ++i) def->nodes[i].nodeType = c.types[i];
    eng::Random::ClearScript();
    eng::Random::Script(c.script);
    ASSERT_TRUE(Open(def));
    EXPECT_EQ(map->SelectedStartNodeId(), c.start);
    EXPECT_EQ(map->CurrentNodeId(), c.start);
    EXPECT_EQ(map->SelectedEvacNodeId(), c.evac);
    EXPECT_TRUE(map->IsNodeVisited(c.start));
    // Only the drawn node is the run's evacuation node.
    for (const auto& id : map->NodeIds())
      EXPECT_EQ(map->GetRuntimeNodeType(id) == MapNodeType::Evac, id == c.evac) << id;
  }
}

// The action list: evacuation, search, known enemies, then the authored records themselves.
TEST_F(MapGraphTest, ActionListOrderAndClearedEncounterLoot) {
  auto def = Graph("a b", "a-b");
  def->startNodeCandidates = {"a"};
  def->evacNodeCandidates = {"a"};
  auto authored =
      std::make_shared<const game::MapNodeActionConfig>(game::MapNodeActionConfig::Create(
          MapNodeActionType::RandomEvent, "Random Event", "well", true, false));
  NodeOf(*def, "a").actions = {authored};
  auto rule = Rule({{"grunts", "巡逻队", 1}});
  rule->minEnemySquadPerNode = 1;
  rule->maxEnemySquadPerNode = 1;
  rule->searchButtonText = "翻找";
  NodeOf(*def, "b").nodeType = MapNodeType::Hidden;  // keeps the squad on a
  ASSERT_TRUE(Open(def, rule));

  // The start node shows its actions at once.
  ASSERT_TRUE(panel->shown);
  const auto& list = panel->actions;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->actionType, MapNodeActionType::Evacuate);
  EXPECT_EQ(list[1]->actionType, MapNodeActionType::Search);
  EXPECT_EQ(list[1]->buttonText, "翻找");
  EXPECT_EQ(list[2]->actionType, MapNodeActionType::KnownEnemy);
  EXPECT_EQ(list[2]->buttonText, "巡逻队");
  EXPECT_EQ(list[2]->payload, "test_enc_0001");
  EXPECT_EQ(list[3], authored) << "authored records are handed out as they are";

  map->MarkEncounterCleared("test_enc_0001");
  EXPECT_TRUE(map->IsNodeCleared("a"));
  const auto after = map->BuildRuntimeActionList("a");
  EXPECT_EQ(after[2]->actionType, MapNodeActionType::Search);
  EXPECT_EQ(after[2]->buttonText, "Search Loot");
  EXPECT_EQ(after[2]->payload, "encounterLoot:test_enc_0001");

  // A rule that hides its own label, or has a blank one, reads "Search".
  rule->alwaysShowSearchButton = false;
  EXPECT_EQ(map->BuildRuntimeActionList("a")[1]->buttonText, "Search");
  rule->alwaysShowSearchButton = true;
  rule->searchButtonText = "  ";
  EXPECT_EQ(map->BuildRuntimeActionList("a")[1]->buttonText, "Search");
}

// Clicks raise both events in order; during the result state they are ignored entirely.
TEST_F(MapGraphTest, ActionClicksRaiseEventsUntilTheRunResolves) {
  ASSERT_TRUE(Open(Graph("a b", "a-b")));
  std::vector<std::string> seen;
  map->OnNodeActionClicked.Add([&](MapNodeActionType t, const std::string& n) {
    seen.push_back("plain " + n + std::to_string(int(t)));
  });
  map->OnNodeActionClickedWithPayload.Add(
      [&](MapNodeActionType, const std::string& n, const std::string& p) {
        seen.push_back("payload " + n + p);
      });
  ASSERT_TRUE(panel->Click(MapNodeActionType::Search));
  EXPECT_EQ(seen, (std::vector<std::string>{"plain a0", "payload a"}));
  EXPECT_GE(panel->showCount, 2) << "a search click refreshes the buttons";

  auto handler = panel->handler;
  map->EnterResultResolutionState();
  EXPECT_FALSE(panel->shown);
  EXPECT_TRUE(map->IsNodeInputBlocked());
  handler(*panel->actions[0]);
  EXPECT_EQ(seen.size(), 2u);
  map->SetNodeInputBlocked(false);
  EXPECT_TRUE(map->IsNodeInputBlocked()) << "unblocking is refused while the run resolves";
  map->ShowNodeActions("a");
  EXPECT_FALSE(panel->shown);
}

// A refused open changes nothing of the run it leaves in place.
TEST_F(MapGraphTest, OpenMapIdsAndRefusals) {
  auto def = Graph("a b", "a-b");
  auto rule = Rule({});
  ASSERT_TRUE(Open(def, rule));
  EXPECT_EQ(map->CurrentMapId(), "test");
  std::vector<std::string> changed;
  map->OnMapChanged.Add([&](const std::string& id) { changed.push_back(id); });

  // No fallback definition: an unknown or empty id is refused without side effects.
  EXPECT_FALSE(map->OpenMap("nowhere"));
  EXPECT_FALSE(map->OpenMap(""));
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(map->CurrentMapId(), "test");
  EXPECT_EQ(map->ActiveActionRule(), rule);
  EXPECT_TRUE(map->IsBuilt());
  EXPECT_EQ(map->NodeIds().size(), 2u);

  // With a fallback: "" reports "default", other unknown ids keep their text.
  map->fallbackMapDefinition = Graph("x", "");
  EXPECT_TRUE(map->OpenMap(""));
  EXPECT_EQ(map->CurrentMapId(), "default");
  EXPECT_TRUE(map->OpenMap("  "));
  EXPECT_EQ(map->CurrentMapId(), "  ");
  EXPECT_EQ(map->ActiveActionRule(), nullptr);

  // Without a node view template the build stops, yet the map change is still announced.
  map->nodeViewPrefab = nullptr;
  EXPECT_FALSE(map->OpenMap("test"));
  EXPECT_FALSE(map->IsBuilt());
  EXPECT_EQ(changed.back(), "test");
}

TEST_F(MapGraphTest, ProfileLookupFirstWinsAndRuleFallback) {
  auto first = Graph("a", "");
  auto second = Graph("b", "");
  auto fallback = Rule({});
  map->fallbackActionRule = fallback;
  map->mapProfiles = {{"dup", first, nullptr, eng::Color::White()},
                      {"dup", second, Rule({}), eng::Color::White()}};
  ASSERT_TRUE(map->OpenMap("dup"));
  EXPECT_EQ(map->NodeIds(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(map->ActiveActionRule(), fallback);
  std::shared_ptr<const game::MapActionRuleSO> rule;
  EXPECT_TRUE(map->TryGetActionRule(" ", rule));
  EXPECT_EQ(rule, fallback);
}

// The evacuation node drawn among the candidates keeps an authored Hidden kind.
TEST_F(MapGraphTest, HiddenEvacuationCandidateOffersNoEvacuation) {
  auto def = Graph("a b", "a-b");
  def->evacNodeCandidates = {"b"};
  NodeOf(*def, "b").nodeType = MapNodeType::Hidden;
  ASSERT_TRUE(Open(def));
  EXPECT_EQ(map->SelectedEvacNodeId(), "b");
  EXPECT_EQ(map->GetRuntimeNodeType("b"), MapNodeType::Hidden);
  for (const auto& a : map->BuildRuntimeActionList("b"))
    EXPECT_NE(a->actionType, MapNodeActionType::Evacuate);
}

}  // namespace
