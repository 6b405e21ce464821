/*
 * Tests two separate helpers: one scales objects by a factor taken from the screen's aspect ratio,
 * the other logs the UI objects hit by a pointer press. The factor is checked alone first, then as
 * applied when the component is added, after a change of screen size and through a direct Apply.
 * The simulated screen size has to be set before the component is added, because it scales at
 * once.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/UI/ScreenWidthAdapter.h"
#include "game/UI/UIDebugRaycastLogger.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace game {
namespace {

class ScreenWidthAdapterTest : public EngineFixture {};

TEST_F(ScreenWidthAdapterTest, FactorFollowsTheAspectWithinTheClamp) {
  // The factor is width / height divided by the 0.5625 of 1080x1920, then clamped. 1000 / 1920 =
  // 0.5208 gives 0.9259 and passes unchanged; with no height, 1 / 0.5625 = 1.78 is cut to 1.2.
  const struct {
    int width, height;
    float factor;
  } cases[] = {
      {1080, 1920, 1.f},     {1080, 2340, 0.85f},  // 0.8205 clamped
      {1440, 1920, 1.2f},                          // 1.333 clamped
      {1000, 1920, 0.9259f}, {1080, 0, 1.2f},      // no height: aspect 1
  };
  ScreenWidthAdapter adapter;
  for (const auto& c : cases)
    EXPECT_NEAR(adapter.FactorFor(c.width, c.height), c.factor, 1e-4f)
        << c.width << "x" << c.height;
  adapter.scaleClamp = {1.1f, 0.9f};  // either order
  EXPECT_FLOAT_EQ(adapter.FactorFor(1080, 2340), 0.9f);
}

TEST_F(ScreenWidthAdapterTest, ScalesFromTheRememberedBaseWhenTheScreenChanges) {
  Backend().SetScreenSize(1000, 1920);
  eng::GameObject& root = GetScene().CreateObject("Root");
  // Set before the adapter is added, since the scale found then becomes the base for every later
  // factor.
  root.GetTransform().SetLocalScale({2, 2, 2});
  auto& adapter = root.AddComponent<ScreenWidthAdapter>();
  EXPECT_NEAR(root.GetTransform().LocalScale().x, 2 * 0.9259f, 1e-3f);
  EXPECT_NEAR(root.GetTransform().LocalScale().y, 2 * 0.9259f, 1e-3f);
  EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().z, 2.f);

  Backend().SetScreenSize(1440, 1920);
  // The next frame notices the new size: 2 x 1.2 = 2.4. Scaling the current 1.85 again would give
  // 2.22.
  Step();
  EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().x, 2.4f)
      << "from the base, not the scaled value";

  adapter.uniformScale = false;
  adapter.affectZScale = true;
  // The screen has not changed, so the new settings need a direct call. With uniform scaling off,
  // y goes back to its base of 2 instead of keeping 2.4.
  adapter.Apply();
  EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().x, 2.4f);
  EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().y, 2.f);
  EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().z, 2.4f);
}

TEST_F(ScreenWidthAdapterTest, ListedTargetsOnlyAndNothingWhenSelfIsOff) {
  Backend().SetScreenSize(1440, 1920);
  eng::GameObject& a = GetScene().CreateObject("A");
  eng::GameObject& b = GetScene().CreateObject("B");
  ScreenWidthAdapter* adapter = nullptr;
  // Build lets targetRoots be filled before the adapter first runs; added directly, it would find
  // an empty list and scale its own host.
  GetScene().Build([&](eng::Scene& scene) {
    eng::GameObject& host = scene.CreateObject("Host");
    adapter = &host.AddComponent<ScreenWidthAdapter>();
    adapter->targetRoots = {eng::Ref<eng::Transform>(&a.GetTransform()),
                            eng::Ref<eng::Transform>(&a.GetTransform())};
  });
  EXPECT_FLOAT_EQ(a.GetTransform().LocalScale().x, 1.2f) << "a repeat scales once";
  EXPECT_FLOAT_EQ(adapter->GetTransform().LocalScale().x, 1.f);

  adapter->targetRoots.clear();
  // With no targets and self switched off, the 0.9259 of the new screen size reaches nothing.
  adapter->adaptSelfWhenTargetListEmpty = false;
  Backend().SetScreenSize(1000, 1920);
  Step();
  EXPECT_FLOAT_EQ(adapter->GetTransform().LocalScale().x, 1.f);
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, 1.f);
}

TEST_F(ScreenWidthAdapterTest, RaycastLoggerListsAtMostMaxResultsButCountsEveryHit) {
  eng::GameObject& canvas = uitest::MakeCanvas(GetScene());
  eng::GameObject* parent = &canvas;
  // Each box is the child of the one before, with the same place and size, so one press hits all
  // five and the deepest, Box4, is listed first.
  for (int i = 0; i < 5; ++i) {
    eng::GameObject& box =
        uitest::MakeBox(GetScene(), *parent, "Box" + std::to_string(i), {0, 0}, {400, 400});
    box.AddComponent<eng::Image>();
    parent = &box;
  }
  auto& logger = GetScene().CreateObject("Logger").AddComponent<UIDebugRaycastLogger>();
  logger.maxResults = 3;
  logger.eventSystem = eng::EventSystem::Current();
  Backend().PointerDown(100, 100);
  Step();
  const auto lines = log_.Texts(eng::LogLevel::Info);
  ASSERT_FALSE(lines.empty());
  // The report is a single log message, so the header and the rows are all searched for in the
  // last entry.
  const std::string& text = lines.back();
  EXPECT_NE(text.find("[UIDebugRaycastLogger] Pointer position: (100.00, 100.00) | Hit Count: 5"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  [0] Box4 | depth="), std::string::npos) << text;
  EXPECT_NE(text.find("path=Canvas/Box0/Box1/Box2/Box3/Box4"), std::string::npos) << text;
  EXPECT_NE(text.find("  [2] Box2"), std::string::npos);
  EXPECT_EQ(text.find("  [3]"), std::string::npos);
}

}  // namespace
}  // namespace game
