#include <gtest/gtest.h>

#include <set>

#include "engine/render/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Inventory/CollectionBuffService.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using game::MapNodeType;
using game::MapNodeVisualState;
using map_test::Graph;
using map_test::NodeOf;

// Tests set the bonus directly: the service rebuilds its snapshot in place, so writing it stands
// in for collecting a material.
void SetRevealBonus(game::CollectionBuffService& service, int bonus) {
  const_cast<game::CollectionBuffSnapshot*>(service.CurrentSnapshot())->mapNodeRevealRadiusBonus =
      bonus;
}

class MapFogTest : public map_test::MapWorld {
 protected:
  std::set<std::string> Visible() {
    std::set<std::string> out;
    for (const auto& id : map->NodeIds())
      if (map->IsNodeVisible(id)) out.insert(id);
    return out;
  }
  game::MapNodeView& View(const std::string& id) {
    return *dynamic_cast<game::MapNodeView*>(map->GetNodeView(id));
  }
  eng::Color ColorOf(const std::string& id) { return View(id).iconRenderer->GetColor(); }
};

struct FogCase {
  const char* name;
  int radius;
  int bonus;
  std::set<std::string> visible;
};

// What is in sight from the start node a of a - b - c - d, with e -> a one-way and b - h - x
// through a hidden node h that stays undiscovered (the party never stands next to it).
TEST_F(MapFogTest, SightFollowsDirectedStepsUpToTheEffectiveRadius) {
  auto& service = AddCollection();
  const std::vector<FogCase> cases = {
      {"negative radius counts as 0", -1, 0, {"a"}},
      {"radius 0", 0, 0, {"a"}},
      {"radius 1", 1, 0, {"a", "b"}},
      {"radius 2", 2, 0, {"a", "b", "c", "h"}},
      {"radius 3 sees through the hidden node", 3, 0, {"a", "b", "c", "d", "h", "x"}},
      {"bonus raises the radius", 1, 1, {"a", "b", "c", "h"}},
      {"negative bonus stops at 0", 2, -5, {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto def = Graph("a b c d e h x", "a-b b-c c-d e>a b-h h-x");
    NodeOf(*def, "h").nodeType = MapNodeType::Hidden;
    NodeOf(*def, "h").startDiscovered = false;
    def->startNodeCandidates = {"a"};
    map->fogRevealRadius = c.radius;
    SetRevealBonus(service, c.bonus);
    ASSERT_TRUE(Open(def));
    EXPECT_EQ(Visible(), c.visible);
    for (const auto& id : map->NodeIds()) {
      const bool revealed = c.visible.count(id) > 0;
      EXPECT_EQ(map->IsNodeRevealed(id), revealed) << id;
      // An unrevealed node shows the fog colour and takes no taps; so does a hidden node not yet
      // discovered, even in sight.
      if (!revealed) {
        EXPECT_EQ(ColorOf(id), View(id).unrevealedFogColor) << id;
      }
      EXPECT_EQ(View(id).TakesTaps(), revealed && id != "h") << id;
    }
    EXPECT_EQ(map->CalculateNodeVisualState("h"), MapNodeVisualState::HiddenUndiscovered);
    if (c.visible.count("h")) {
      EXPECT_EQ(ColorOf("h"), View("h").hiddenUndiscoveredColor);
    }
  }
}

// Node states by priority, and lines revealed only when both ends are in sight at once.
TEST_F(MapFogTest, StatesLinesAndDiscoveryAlongAWalk) {
  auto def = Graph("a b c d h", "a-b b-c c-d c-h a-d");
  NodeOf(*def, "h").nodeType = MapNodeType::Hidden;
  NodeOf(*def, "h").startDiscovered = false;
  def->startNodeCandidates = {"a"};
  ASSERT_TRUE(Open(def));
  EXPECT_EQ(map->CalculateNodeVisualState("a"), MapNodeVisualState::Current);
  EXPECT_EQ(map->CalculateNodeVisualState("b"), MapNodeVisualState::Reachable);
  EXPECT_EQ(map->CalculateNodeVisualState("c"), MapNodeVisualState::Locked);
  EXPECT_FALSE(map->IsEdgeRevealed("b->c"));
  EXPECT_TRUE(map->IsEdgeRevealed("a->d"));
  EXPECT_EQ(map->Lines()[1]->CurrentColor(), map->lineUnrevealedFogColor);

  ASSERT_TRUE(map->TryMoveToNode("c"));
  WalkToEnd();
  EXPECT_EQ(map->CurrentNodeId(), "c");
  EXPECT_TRUE(map->IsHiddenNodeDiscovered("h")) << "standing next to h discovers it";
  EXPECT_TRUE(View("h").TakesTaps());
  EXPECT_EQ(map->CalculateNodeVisualState("b"), MapNodeVisualState::Visited);
  EXPECT_TRUE(map->IsEdgeRevealed("b->c"));
  // Walked edges glow whichever way they were walked; edges only seen are grey.
  Step();
  StepFor(0.5f);
  auto colorOf = [&](const std::string& key) {
    for (const auto& line : map->Lines())
      if (line->EdgeKey() == key) return line->CurrentColor();
    return eng::Color::Clear();
  };
  EXPECT_EQ(colorOf("a->b"), map->lineVisitedColor);
  EXPECT_EQ(colorOf("b->c"), map->lineVisitedColor);
  EXPECT_EQ(colorOf("c->d"), map->lineLockedColor);
  EXPECT_EQ(ColorOf("a"), View("a").visitedColor);
  EXPECT_EQ(ColorOf("c"), View("c").currentColor);
}

TEST_F(MapFogTest, LineBetweenNodesNeverInSightTogetherStaysUnrevealed) {
  // From a the party sees b and c, from e it sees c and d: b and d are never in sight together.
  auto def = Graph("a b c d e", "a-b b-d a-c c-e e-d");
  def->startNodeCandidates = {"a"};
  ASSERT_TRUE(Open(def));
  ASSERT_TRUE(map->TryMoveToNode("e"));
  WalkToEnd();
  EXPECT_TRUE(map->IsNodeRevealed("b"));
  EXPECT_TRUE(map->IsNodeRevealed("d"));
  EXPECT_FALSE(map->IsEdgeRevealed("b->d"));
  EXPECT_TRUE(map->IsEdgeRevealed("d->e"));
}

// Arrivals fade over fogRevealDuration of scaled time; the last frame lands on the target.
TEST_F(MapFogTest, ArrivalFadesAndInstantRefreshes) {
  auto def = Graph("a b c", "a-b b-c");
  def->startNodeCandidates = {"a"};
  ASSERT_TRUE(Open(def));
  const eng::Color from = ColorOf("c");
  EXPECT_EQ(from, View("c").unrevealedFogColor) << "the build shows its colours at once";
  ASSERT_TRUE(map->TryMoveToNode("b"));
  WalkToEnd();
  EXPECT_TRUE(View("c").IsFading());
  Step(0.1f);
  const eng::Color mid = ColorOf("c");
  EXPECT_NE(mid, from);
  EXPECT_NE(mid, View("c").reachableColor);
  StepFor(0.3f);
  EXPECT_FALSE(View("c").IsFading());
  EXPECT_EQ(ColorOf("c"), View("c").reachableColor);

  map->fogRevealDuration = 0;
  ASSERT_TRUE(map->TryMoveToNode("c"));
  WalkToEnd();
  EXPECT_EQ(ColorOf("b"), View("b").visitedColor);
  EXPECT_FALSE(View("b").IsFading());
}

// A larger reveal bonus shows more at once, but only while a map is built.
TEST_F(MapFogTest, CollectionChangeRevealsWithoutFade) {
  auto& service = AddCollection();
  // The map subscribed at its enable, before the service existed; enabling again subscribes.
  map->GetGameObject().SetActive(false);
  map->GetGameObject().SetActive(true);
  auto def = Graph("a b c", "a-b b-c");
  def->startNodeCandidates = {"a"};
  ASSERT_TRUE(Open(def));
  EXPECT_FALSE(map->IsNodeRevealed("c"));
  SetRevealBonus(service, 1);
  service.OnCollectionChanged.Raise();
  EXPECT_TRUE(map->IsNodeRevealed("c"));
  EXPECT_EQ(ColorOf("c"), View("c").lockedColor);
  EXPECT_FALSE(View("c").IsFading());
}

}  // namespace
