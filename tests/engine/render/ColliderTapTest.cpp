/*
 * Drives taps through the running engine: a scripted pointer presses and releases at screen
 * points, the scene is stepped, and recorder components on the objects hit append their names to
 * one shared list. The tests compare that list, so it shows both who was tapped and in what order.
 * A tap needs press and release on the same collider, whether they fall in one frame or two. World
 * positions become pixels through a helper whose numbers match the camera set up before each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TapHandler.h"
#include "engine/render/WorldTapSystem.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> g_taps;

class TapRecorder : public eng::Component, public eng::TapHandler {
 public:
  void OnTap() override {
    // The name goes in before the throw, so a failing handler still leaves its mark in the list.
    g_taps.push_back(Name());
    if (Name() == "Thrower") throw std::runtime_error("tap failed");
  }
};

// Camera at the origin, 5 units high: 192 px per unit on 1080 x 1920; world (0, 0) is the centre.
class WorldTaps : public EngineFixture {
 protected:
  void SetUp() override {
    // The list is global and outlives a test, so leftovers from the previous one must go first.
    g_taps.clear();
    auto& cam = GetScene().CreateObject("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.AddComponent<eng::Camera>().SetOrthographicSize(5);
  }

  eng::GameObject& Box(const std::string& name, eng::Vector3 at, eng::Vector2 size, int order = 0) {
    auto& obj = GetScene().CreateObject(name);
    obj.GetTransform().SetPosition(at);
    obj.AddComponent<eng::BoxCollider2D>().SetSize(size);
    auto& r = obj.AddComponent<eng::SpriteRenderer>();
    r.SetSortingOrder(order);
    obj.AddComponent<TapRecorder>();
    return obj;
  }

  static eng::Vector2 Px(float worldX, float worldY) {
    return {540 + worldX * 192, 960 + worldY * 192};
  }

  void Tap(eng::Vector2 down, eng::Vector2 up) {
    Backend().PointerDown(down.x, down.y);
    // A step between press and release puts them in separate frames; the step after the release
    // lets the tap arrive before the caller checks.
    Step();
    Backend().PointerUp(up.x, up.y);
    Step();
  }
};

TEST_F(WorldTaps, PressAndReleaseOnTheSameColliderTap) {
  Box("A", {0, 0, 0}, {1, 1});
  Box("B", {2, 0, 0}, {1, 1});
  Tap(Px(0.2f, 0.2f), Px(-0.4f, 0.1f));  // moved within A
  Tap(Px(0, 0), Px(2, 0));               // pressed on A, released on B
  Tap(Px(1, 3), Px(0, 0));               // pressed on nothing
  // B spans x 1.5 to 2.5 and y -0.5 to 0.5, so (2.45, 0.45) is just inside.
  Tap(Px(2, 0), Px(2.45f, 0.45f));       // B, released near its corner
  EXPECT_EQ(g_taps, (std::vector<std::string>{"A", "B"}));
  // A quick tap inside one frame counts too.
  Backend().PointerDown(Px(0, 0).x, Px(0, 0).y);
  Backend().PointerUp(Px(0, 0).x, Px(0, 0).y);
  Step();
  EXPECT_EQ(g_taps.size(), 3u);
}

TEST_F(WorldTaps, TopMostColliderWinsAndDisabledOrInactiveOnesTakeNone) {
  auto& low = Box("Low", {0, 0, 0}, {2, 2}, 0);
  auto& high = Box("High", {0, 0, 0}, {1, 1}, 5);
  Tap(Px(0, 0), Px(0, 0));
  // (0.8, 0.8) is inside Low, which reaches 1 unit from the centre, but outside High, which
  // reaches 0.5.
  Tap(Px(0.8f, 0.8f), Px(0.8f, 0.8f));
  EXPECT_EQ(g_taps, (std::vector<std::string>{"High", "Low"}));
  high.GetComponent<eng::BoxCollider2D>()->SetEnabled(false);
  Tap(Px(0, 0), Px(0, 0));
  low.SetActive(false);
  // With High's collider disabled and Low inactive nothing is left to hit, so the list does not
  // grow.
  Tap(Px(0, 0), Px(0, 0));
  EXPECT_EQ(g_taps, (std::vector<std::string>{"High", "Low", "Low"}));
}

TEST_F(WorldTaps, RotatedScaledBoxesAndCirclesHitByShape) {
  auto& box = Box("Box", {0, 0, 0}, {2, 0.5f});
  box.GetTransform().SetEulerZ(90);  // now 0.5 wide, 2 high
  auto& circle = GetScene().CreateObject("Circle");
  circle.GetTransform().SetPosition({0, 3, 0});
  circle.GetTransform().SetLocalScale({2, 2, 1});
  circle.AddComponent<eng::CircleCollider2D>().SetRadius(0.5f);  // world radius 1
  circle.AddComponent<TapRecorder>();
  const auto* col = box.GetComponent<eng::BoxCollider2D>();
  EXPECT_TRUE(col->OverlapPoint({0.2f, 0.9f}));
  EXPECT_FALSE(col->OverlapPoint({0.9f, 0.2f}));
  // From the centre (0, 3) this point is sqrt(0.49 + 0.49) = 0.99 away, just inside radius 1; the
  // next is 1.13 away. A bounding box would accept both.
  EXPECT_TRUE(circle.GetComponent<eng::CircleCollider2D>()->OverlapPoint({0.7f, 3.7f}));
  EXPECT_FALSE(circle.GetComponent<eng::CircleCollider2D>()->OverlapPoint({0.8f, 3.8f}));
  Tap(Px(0.6f, 3.6f), Px(0.6f, 3.6f));
  EXPECT_EQ(g_taps, (std::vector<std::string>{"Circle"}));
}

TEST_F(WorldTaps, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  auto& obj = Box("Thrower", {0, 0, 0}, {1, 1});
  obj.AddComponent<TapRecorder>();  // a second handler on the same object
  Tap(Px(0, 0), Px(0, 0));
  // Both recorders carry the object's name and both throw, so two entries prove that the first
  // exception did not stop the second handler.
  EXPECT_EQ(g_taps.size(), 2u);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "[TapRecorder] OnTap threw: tap failed"));
}

TEST_F(WorldTaps, DestroyedBeforeReleaseGivesNoTap) {
  auto& obj = Box("Gone", {0, 0, 0}, {1, 1});
  Backend().PointerDown(Px(0, 0).x, Px(0, 0).y);
  Step();
  GetScene().Destroy(obj);
  Backend().PointerUp(Px(0, 0).x, Px(0, 0).y);
  Step();
  EXPECT_TRUE(g_taps.empty());
}

}  // namespace
