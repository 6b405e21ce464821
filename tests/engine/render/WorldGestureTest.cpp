#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/TapHandler.h"
#include "engine/render/WorldPointerHandler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using eng::Vector2;

// Writes what it hears: "press@x", "move@x", "release@x" (+ " drag" once the press is a drag),
// and "tap" for a tap on its object's collider.
class GestureLog : public eng::Component, public eng::WorldPointerHandler, public eng::TapHandler {
 public:
  explicit GestureLog(std::vector<std::string>& log) : log_(log) {}
  void OnWorldPress(const eng::WorldPointer& p) override { Add("press", p); }
  void OnWorldMove(const eng::WorldPointer& p) override { Add("move", p); }
  void OnWorldRelease(const eng::WorldPointer& p) override { Add("release", p); }
  void OnTap() override { log_.push_back(Name() + ":tap"); }
  bool throws = false;

 private:
  void Add(const char* what, const eng::WorldPointer& p) {
    log_.push_back(Name() + ":" + what + "@" + std::to_string(int(p.position.x)) +
                   (p.dragging ? " drag" : ""));
    if (throws) throw std::runtime_error("handler failed");
  }
  std::vector<std::string>& log_;
};

// Camera at the origin, 5 units high (192 px per unit); a 2 x 2 collider around the world
// origin, which is the screen point (540, 960), heard by its own log.
class WorldGestureTest : public EngineFixture {
 protected:
  void SetUp() override {
    auto& cam = GetScene().CreateObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.AddComponent<eng::Camera>().SetOrthographicSize(5);
    target = &GetScene().CreateObject("Node");
    target->AddComponent<eng::BoxCollider2D>().SetSize({2, 2});
    node = &target->AddComponent<GestureLog>(log);
  }

  // Down, each move a frame of its own, up; then one more frame.
  void Gesture(Vector2 down, const std::vector<Vector2>& moves, Vector2 up) {
    Backend().PointerDown(down.x, down.y);
    Step();
    for (Vector2 m : moves) {
      Backend().PointerMove(m.x, m.y);
      Step();
    }
    Backend().PointerUp(up.x, up.y);
    Step();
  }

  std::vector<std::string> log;
  eng::GameObject* target = nullptr;
  GestureLog* node = nullptr;
};

struct GestureCase {
  const char* name;
  std::vector<Vector2> moves;
  Vector2 up;
  std::vector<std::string> heard;
};

// The drag threshold is 12 pixels of a move from the press; the release point is no move.
TEST_F(WorldGestureTest, APressIsATapUntilAMoveGoesTheDragThreshold) {
  const std::vector<GestureCase> cases = {
      {"still", {}, {540, 960}, {"Node:press@540", "Node:release@540", "Node:tap"}},
      {"wobble of 11",
       {{551, 960}},
       {551, 960},
       {"Node:press@540", "Node:move@551", "Node:release@551", "Node:tap"}},
      {"released 100 away with no move",
       {},
       {640, 960},
       {"Node:press@540", "Node:release@640", "Node:tap"}},
      {"move of 12 and back",
       {{552, 960}, {540, 960}},
       {540, 960},
       {"Node:press@540", "Node:move@552 drag", "Node:move@540 drag", "Node:release@540 drag"}},
      {"released off the collider", {}, {540 + 400, 960}, {"Node:press@540", "Node:release@940"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Gesture({540, 960}, c.moves, c.up);
    EXPECT_EQ(log, c.heard);
    StepFor(0.1f);  // past any settling
  }
}

// What the UI takes the world never hears; a world press released on the UI ends without a tap,
// and the release that closes a screen over the world is still the screen's.
TEST_F(WorldGestureTest, TheWorldHearsOnlyWhatTheUITookNot) {
  eng::GameObject& canvas = uitest::MakeCanvas(GetScene());
  // A strip over the upper half of the collider (which spans y 768 to 1152).
  eng::GameObject& strip = uitest::MakeBox(GetScene(), canvas, "Strip", {0, 1000}, {1080, 100});
  strip.AddComponent<eng::Image>();
  eng::GameObject& screen = uitest::MakeBox(GetScene(), canvas, "Screen", {0, 0}, {1080, 1920});
  screen.AddComponent<eng::Image>();
  screen.AddComponent<eng::Button>().AddClickListener([&] { screen.SetActive(false); });
  Step();

  Gesture({540, 900}, {}, {540, 900});
  EXPECT_FALSE(screen.ActiveSelf());
  EXPECT_TRUE(log.empty()) << "pressed on the screen, which closed on its click";

  Gesture({540, 1050}, {{540, 700}}, {540, 900});
  EXPECT_TRUE(log.empty()) << "pressed on the strip";

  Gesture({540, 900}, {}, {540, 1050});
  EXPECT_EQ(log, (std::vector<std::string>{"Node:press@540", "Node:release@540"}))
      << "released on the strip over the collider: no tap";
  log.clear();
  Gesture({540, 900}, {{540, 1300}}, {540, 1050});
  EXPECT_EQ(log, (std::vector<std::string>{"Node:press@540", "Node:move@540 drag",
                                           "Node:release@540 drag"}))
      << "a drag released on the strip ends there";
}

// A finger leaving a drag may touch again at once: no tap within 0.05 s of a drag's release.
TEST_F(WorldGestureTest, NoTapSettlesRightAfterADrag) {
  Gesture({540, 960}, {{540, 990}}, {540, 990});
  log.clear();
  Gesture({540, 960}, {}, {540, 960});  // released two frames (0.033 s) after the drag
  EXPECT_EQ(log, (std::vector<std::string>{"Node:press@540", "Node:release@540"}));
  StepFor(0.05f);
  log.clear();
  Gesture({540, 960}, {}, {540, 960});
  EXPECT_EQ(log, (std::vector<std::string>{"Node:press@540", "Node:release@540", "Node:tap"}));
}

// A press goes to the handlers enabled when it began, wherever they are; a throwing one is
// logged and the others still hear it.
TEST_F(WorldGestureTest, HandlersOfAPressAreThoseEnabledWhenItBegan) {
  auto& far = GetScene().CreateObject("Far").AddComponent<GestureLog>(log);
  auto& late = GetScene().CreateObject("Late").AddComponent<GestureLog>(log);
  late.SetEnabled(false);
  node->throws = true;
  Backend().PointerDown(540, 960);
  Step();
  late.SetEnabled(true);
  far.SetEnabled(false);
  Backend().PointerUp(540, 960);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Node:press@540", "Far:press@540", "Node:release@540",
                                           "Node:tap"}));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "[GestureLog] world pointer handler threw"));
}

}  // namespace
