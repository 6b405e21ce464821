#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Inventory/CollectionBuffService.h"
#include "tests/game/Maps/MapTestWorld.h"
#include "tests/support/UiTestCanvas.h"

namespace {

using map_test::Graph;

class MapMovementTest : public map_test::MapWorld {
 protected:
  // A chain a - b - c - d - e - f along the first rows, started at a, all in sight.
  void OpenChain() {
    auto def = Graph("a b c d e f", "a-b b-c c-d d-e e-f");
    def->startNodeCandidates = {"a"};
    map->fogRevealRadius = 5;
    ASSERT_TRUE(Open(def));
    map->OnNodeEntered.Add([this](const std::string& id) { entered.push_back(id); });
  }
  eng::Vector3 PositionOf(const std::string& id) {
    return map->GetNodeView(id)->GetTransform().Position();
  }
  std::vector<std::string> entered;
};

// A tap several edges away walks the token edge by edge along the shortest path.
TEST_F(MapMovementTest, TapOnAFarNodeWalksTheShortestPathEdgeByEdge) {
  auto def = Graph("a b c d e f", "a-b b-c c-f a-d d-e e-f b-e");
  def->startNodeCandidates = {"a"};
  map->fogRevealRadius = 3;
  ASSERT_TRUE(Open(def));
  map->nodeStopDuration = 0.2f;
  map->OnNodeEntered.Add([this](const std::string& id) { entered.push_back(id); });
  EXPECT_EQ(token->Position(), PositionOf("a"));

  TapNode("f");
  ASSERT_TRUE(map->IsMoving());
  EXPECT_FALSE(panel->buttonsVisible) << "no actions while walking";
  // Ties go to the first route in adjacency order: a-b-c-f before a-b-e-f and a-d-e-f.
  EXPECT_EQ(map->FindPath("a", "f", false), (std::vector<std::string>{"a", "b", "c", "f"}));

  // Mid-edge the token sits on the segment a-b, the party still on a.
  Step();
  const eng::Vector3 mid = token->Position();
  EXPECT_EQ(map->CurrentNodeId(), "a");
  EXPECT_GT(mid.x, PositionOf("a").x);
  EXPECT_LT(mid.x, PositionOf("b").x);
  EXPECT_FLOAT_EQ(mid.y, PositionOf("a").y);

  WalkToEnd();
  EXPECT_EQ(entered, (std::vector<std::string>{"b", "c", "f"}));
  EXPECT_EQ(map->CurrentNodeId(), "f");
  EXPECT_EQ(token->Position(), PositionOf("f"));
  EXPECT_TRUE(map->IsEdgeTraversed("c->f"));
  EXPECT_FALSE(map->IsEdgeTraversed("a->d"));
  EXPECT_TRUE(panel->shown);
  EXPECT_EQ(panel->actions.size(), 1u) << "f's own actions once the walk ends";
  EXPECT_TRUE(map->PendingMoveTargetNodeId().empty());

  // A tap on the node the party stands on shows its actions without a walk.
  const int shows = panel->showCount;
  TapNode("f");
  EXPECT_FALSE(map->IsMoving());
  EXPECT_EQ(panel->showCount, shows + 1);
}

// A tap while walking redirects the party at the next node, after its full arrival.
TEST_F(MapMovementTest, TapOnAnIntermediateNodeMidWalkRedirectsAtTheNextNode) {
  OpenChain();
  ASSERT_TRUE(map->TryMoveToNode("e"));
  Step();
  ASSERT_EQ(map->CurrentNodeId(), "a");
  TapNode("c");  // on the path, not its end
  EXPECT_EQ(map->PendingMoveTargetNodeId(), "c");
  WalkToEnd();
  EXPECT_EQ(entered, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(map->CurrentNodeId(), "c");
}

// Tapping the very node the token walks to: the redirect there finds nothing to do, the party
// walks one more edge along its path and then comes back.
TEST_F(MapMovementTest, TapOnTheNextNodeWalksOnAndComesBack) {
  OpenChain();
  ASSERT_TRUE(map->TryMoveToNode("e"));
  Step();
  TapNode("b");
  WalkToEnd();
  EXPECT_EQ(entered, (std::vector<std::string>{"b", "c", "b"}));
  EXPECT_EQ(map->CurrentNodeId(), "b");
}

// 11 pixels is a tap; 12 drags the map, and a drag that ends on a node is no tap.
TEST_F(MapMovementTest, DragAgainstTapThroughThePointer) {
  OpenChain();
  eng::Transform* content = map->ResolveMapContentRoot();
  const eng::Vector3 startContent = content->Position();

  const eng::Vector2 b = ScreenOf("b");
  Backend().PointerDown(b.x, b.y);
  Step();
  Backend().PointerMove(b.x, b.y + 11);
  Step();
  EXPECT_FALSE(map->IsDraggingMap());
  Backend().PointerUp(b.x, b.y + 11);
  Step();
  EXPECT_TRUE(map->IsMoving()) << "a small wobble is still a tap";
  WalkToEnd();
  ASSERT_EQ(map->CurrentNodeId(), "b");
  EXPECT_EQ(content->Position(), startContent) << "no drag happened";

  // A press on c that travels 60 pixels down drags the content along (within its bounds); c
  // stays under the finger.
  const eng::Vector2 c = ScreenOf("c");
  Backend().PointerDown(c.x, c.y);
  Step();
  Backend().PointerMove(c.x, c.y - 12);
  Step();
  EXPECT_TRUE(map->IsDraggingMap());
  Backend().PointerMove(c.x, c.y - 60);
  Step();
  const eng::Vector3 dragged = content->Position();
  EXPECT_LT(dragged.y, startContent.y);
  const eng::Vector2 under = ScreenOf("c");
  EXPECT_NEAR(under.y, c.y - 60, 1.0f) << "the map follows the finger one to one";
  Backend().PointerUp(under.x, under.y);
  Step();
  EXPECT_FALSE(map->IsMoving()) << "the release of a drag on a node is not a tap";
  EXPECT_FALSE(map->IsDraggingMap());

  // A tap right after the release (within 0.05 s) is dropped; a later one walks.
  TapNode("c");
  EXPECT_FALSE(map->IsMoving());
  StepFor(0.1f);
  TapNode("c");
  EXPECT_TRUE(map->IsMoving());
}

TEST_F(MapMovementTest, PressesAreIgnoredWhileBlockedAndUnrevealedNodesTakeNoTaps) {
  auto def = Graph("a b c d e f", "a-b b-c c-d d-e e-f");
  def->startNodeCandidates = {"a"};
  ASSERT_TRUE(Open(def));
  map->SetNodeInputBlocked(true);
  TapNode("b");
  EXPECT_FALSE(map->IsMoving());
  map->SetNodeInputBlocked(false);
  TapNode("d");  // in the fog
  EXPECT_FALSE(map->IsMoving());
  EXPECT_FALSE(map->TryMoveToNode("nowhere"));
  // The graph decides reachability; the fog decides taps.
  EXPECT_TRUE(map->CanMoveTo("f"));
}

// UI events run before world taps: the release that closes a screen over a node (and so gives the
// map its input back) must not also tap the node under it.
TEST_F(MapMovementTest, TheTapThatClosesAScreenOverANodeDoesNotTapTheNode) {
  OpenChain();
  eng::GameObject& canvas = uitest::MakeCanvas(GetScene());
  eng::GameObject& screen = GetScene().CreateUIObject("Screen", canvas);
  auto* rect = screen.GetTransformAs<eng::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  screen.AddComponent<eng::Image>();
  map->SetNodeInputBlocked(true);
  screen.AddComponent<eng::Button>().AddClickListener([&] {
    screen.SetActive(false);
    map->SetNodeInputBlocked(false);
  });
  Step();

  TapNode("b");
  EXPECT_FALSE(screen.ActiveSelf());
  EXPECT_FALSE(map->IsMoving());
  TapNode("b");
  EXPECT_TRUE(map->IsMoving()) << "the next tap walks";
}

// Leaving the map mid-walk stops the walk with its flag; entering the result state mid-edge
// leaves the token where it is and skips the arrival.
TEST_F(MapMovementTest, WalkInterruptions) {
  OpenChain();
  ASSERT_TRUE(map->TryMoveToNode("d"));
  Step();
  map->GetGameObject().SetActive(false);
  EXPECT_FALSE(map->IsMoving());
  map->GetGameObject().SetActive(true);
  EXPECT_EQ(map->CurrentNodeId(), "a");
  EXPECT_TRUE(map->TryMoveToNode("b")) << "a new walk starts, not a stored redirect";
  EXPECT_TRUE(map->IsMoving());
  Step();
  const eng::Vector3 stop = token->Position();
  map->EnterResultResolutionState();
  EXPECT_FALSE(map->IsMoving());
  StepFor(1.f);
  EXPECT_EQ(token->Position(), stop);
  EXPECT_EQ(map->CurrentNodeId(), "a");
  EXPECT_TRUE(entered.empty());
}

TEST_F(MapMovementTest, SpeedBonusAndOneWayPaths) {
  auto& service = AddCollection();
  const_cast<game::CollectionBuffSnapshot*>(service.CurrentSnapshot())->mapMoveSpeedPercent = 0.5f;
  EXPECT_FLOAT_EQ(map->GetEffectiveTeamMoveSpeed(), 6.75f);
  map->teamMoveSpeed = -3;
  EXPECT_FLOAT_EQ(map->GetEffectiveTeamMoveSpeed(), 0.f);

  ASSERT_TRUE(Open(Graph("a b c", "a>b b>c")));
  EXPECT_EQ(map->FindPath("a", "c", false).size(), 3u);
  EXPECT_TRUE(map->FindPath("c", "a", false).empty());
  EXPECT_EQ(map->FindPath("b", "b", false), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(map->FindPath("a", "c", true).empty()) << "b was never visited";
}

struct ClampCase {
  const char* name;
  eng::Vector2 margin;
  float testHigh;
  eng::Vector3 desired;
  eng::Vector3 expected;
};

// Camera at the origin, orthographic size 5, aspect 1080/1920 (half width 2.8125).
TEST_F(MapMovementTest, ClampKeepsTheBoundsBeyondTheViewOrCentresThem) {
  // Nodes from x -1.5 to 1.5 and y 0 to 12 (bounds padded by 2: x -3.5..3.5, y -2..14).
  auto def = Graph("a b c", "a-b b-c");
  def->nodes[2].position = {1.5f, 12};
  ASSERT_TRUE(Open(def));
  const std::vector<ClampCase> cases = {
      // Too narrow: x is centred (0 - bounds centre 0).
      {"narrow map centres x", {2.5f, 2.5f}, 0, {3, 0, 1}, {0, -0.5f, 1}},
      // y range with testHigh 0: [0 + 2.5 - 14, 0 - 2.5 + 2] = [-11.5, -0.5].
      {"y above the range", {2.5f, 2.5f}, 0, {0, 5, 0}, {0, -0.5f, 0}},
      {"y below the range", {2.5f, 2.5f}, 0, {0, -20, 0}, {0, -11.5f, 0}},
      {"y inside the range", {2.5f, 2.5f}, 0, {0, -4, 0}, {0, -4, 0}},
      // testHigh 1 adds the half height 5 on both sides: [-6.5, -5.5].
      {"testHigh 1", {2.5f, 2.5f}, 1, {0, 0, 0}, {0, -5.5f, 0}},
      // Negative margins count as 0: x range [2.8125 - 3.5, -2.8125 + 3.5].
      {"negative margins", {-4, -4}, 0, {3, 0, 0}, {0.6875f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    map->mapEdgeOutsideViewport = c.margin;
    map->testHigh = c.testHigh;
    const eng::Vector3 got = map->ClampContentPosition(camera, c.desired);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4);
    EXPECT_EQ(got.z, c.expected.z);
  }
}

}  // namespace
