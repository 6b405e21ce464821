/*
 * Checks the orthographic camera's arithmetic and its choice of main camera on a headless screen.
 * The tests build their cameras through one helper that adds a positioned object to the fixture's
 * scene. Screen points count pixels from the bottom left, and their z is the distance in front of
 * the camera: with the camera at z -10, screen z 10 gives world z 0.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

namespace {

class CameraMath : public EngineFixture {
 protected:
  eng::Camera& MakeCamera(eng::Vector3 position, float size) {
    auto& obj = GetScene().CreateObject("Main Camera");
    obj.GetTransform().SetPosition(position);
    auto& cam = obj.AddComponent<eng::Camera>();
    cam.SetOrthographicSize(size);
    return cam;
  }
};

TEST_F(CameraMath, ScreenAndWorldMapBothWaysOnThePortraitScreen) {
  // 1080 x 1920 headless screen, 10 units high: 192 pixels per unit.
  auto& cam = MakeCamera({2, 3, -10}, 5);
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 192.0f);
  // 10 units high times 1080 / 1920 is 5.625 wide; half of that, 2.8125, gives the corner cases
  // below.
  EXPECT_FLOAT_EQ(cam.VisibleSize().x, 5.625f);
  struct Case {
    eng::Vector3 screen;
    eng::Vector3 world;
  };
  const Case cases[] = {
      {{540, 960, 10}, {2, 3, 0}},               // centre
      {{0, 0, 0}, {2 - 2.8125f, -2, -10}},       // bottom-left corner
      {{1080, 1920, 0}, {2 + 2.8125f, 8, -10}},  // top-right corner
      {{540 + 192, 960 - 384, 10}, {3, 1, 0}},   // one right, two down
  };
  for (const auto& c : cases) {
    const eng::Vector3 w = cam.ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    EXPECT_NEAR(w.z, c.world.z, 1e-4f);
    const eng::Vector3 s = cam.WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
  }
  const eng::Vector3 v = cam.WorldToViewportPoint({2, 3, 0});
  EXPECT_FLOAT_EQ(v.x, 0.5f);
  EXPECT_FLOAT_EQ(v.y, 0.5f);
}

TEST_F(CameraMath, FollowsScreenSizeChangesAndOverrides) {
  auto& cam = MakeCamera({0, 0, -10}, 4);
  Backend().SetScreenSize(800, 600);
  EXPECT_FLOAT_EQ(cam.Aspect(), 800.0f / 600.0f);
  // The right edge lies half the visible width from the centre: 4 * 1.3333 = 5.3333 units.
  EXPECT_NEAR(cam.ScreenToWorldPoint({800, 300, 0}).x, 4.0f * 800.0f / 600.0f, 1e-4f);
  cam.SetPixelSizeOverride({100, 100});
  // The override replaces the 800 x 600 screen: 100 pixels over 8 units.
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 12.5f);
}

TEST_F(CameraMath, MainPrefersTheCameraMarkedMain) {
  EXPECT_EQ(eng::Camera::Main(), nullptr);
  auto& a = MakeCamera({}, 5);
  a.SetMain(false);
  // With no camera marked main, an enabled unmarked one is still returned.
  EXPECT_EQ(eng::Camera::Main(), &a);
  auto& b = MakeCamera({}, 5);
  // A new camera counts as main unless told otherwise, so b wins without a SetMain call.
  EXPECT_EQ(eng::Camera::Main(), &b);
  b.SetEnabled(false);
  EXPECT_EQ(eng::Camera::Main(), &a);
}

}  // namespace
