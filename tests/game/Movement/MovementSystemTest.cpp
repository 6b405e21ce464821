#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Movement/MovementSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Vector3;
using game::MovementSystem;

// Steps of a quarter second, so elapsed times are exact: a 1.5 s move takes six frames.
constexpr float kDt = 0.25f;

class MovementSystemTest : public EngineFixture {
 protected:
  void SetUp() override { Step(kDt); }  // the first frame sets the delta a move starts with

  MovementSystem& Mover(const std::string& name = "Hero", bool withUnit = true) {
    auto& object = GetScene().CreateObject(name);
    if (withUnit) {
      auto unitTemplate = std::make_shared<game::CharacterStatTemplateSO>();
      unitTemplate->CharacterID = name;
      unitTemplate->BaseDodgeRate = 0.0f;  // a killing blow always lands
      unit = &object.AddComponent<game::CharacterBase>(unitTemplate);
    }
    auto& mover = object.AddComponent<MovementSystem>();
    mover.OnMovementStart.Add([this] { events += "start;"; });
    mover.OnMovementComplete.Add([this] { events += "complete;"; });
    mover.OnSceneEnterComplete.Add([this] { events += "entered;"; });
    return mover;
  }
  static Vector3 At(const MovementSystem& m) { return m.GetTransform().Position(); }
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }

  game::CharacterBase* unit = nullptr;
  std::string events;
};

TEST_F(MovementSystemTest, EnteringTheSceneComesInFromTheCameraSideWithAnEaseOut) {
  auto& cameraObject = GetScene().CreateObject("Camera");
  cameraObject.GetTransform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<eng::Camera>();
  MovementSystem& mover = Mover();
  const Vector3 target{3, 4, 0};
  mover.EnterScene(target);
  // Ten units from the target toward the camera's centre at its near plane (z = -9.7).
  const Vector3 start = target + Vector3{-3, -4, -9.7f}.Normalized() * 10.0f;
  ExpectNear(At(mover), start);
  EXPECT_EQ(events, "start;");
  EXPECT_TRUE(mover.IsMoving());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Hero 开始进入场景，目标位置: (3, 4, 0)"));

  StepFrames(2, kDt);  // 0.5 s of 1.5: eased 1 - (2/3)^3 = 19/27 of the way
  ExpectNear(At(mover), start + (target - start) * (19.0f / 27.0f));
  EXPECT_FLOAT_EQ(mover.GetMovementProgress(), 1.0f / 3.0f);
  StepFrames(3, kDt);
  EXPECT_EQ(events, "start;");  // 1.25 s of 1.5: not there yet
  Step(kDt);
  EXPECT_EQ(At(mover), target);
  EXPECT_EQ(events, "start;complete;entered;");
  EXPECT_FALSE(mover.IsMoving());
  EXPECT_TRUE(mover.HasEnteredScene());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Hero 已成功进入场景"));

  mover.EnterScene({9, 9, 0});  // only once
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "Hero 已经在场景内"));
  EXPECT_EQ(At(mover), target);
  EXPECT_EQ(events, "start;complete;entered;");
}

TEST_F(MovementSystemTest, TargetMovesRunOneAtATime) {
  MovementSystem& mover = Mover();
  mover.MoveToTargetPosition();
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "Hero 的目标位置未设置"));
  EXPECT_EQ(events, "");

  mover.GetTransform().SetPosition({0, 2, 5});
  mover.SetTargetPosition({6, 2, 5});
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Hero 的目标位置已设置为: (6, 2, 5)"));
  mover.MoveToTargetPosition();
  Step(kDt);
  mover.MoveToTargetPosition();              // refused while moving
  mover.SetPositionByIndex(2, 1.5f, -1.0f);  // sets the target, but the move is refused too
  EXPECT_EQ(mover.TargetPosition(), (Vector3{2, 2, 5}));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Hero 已设置到位置索引: 2"));
  StepFrames(5, kDt);
  EXPECT_EQ(At(mover), (Vector3{6, 2, 5}));
  EXPECT_EQ(events, "start;complete;");
  EXPECT_FALSE(mover.HasEnteredScene());  // an ordinary move is no scene entry
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Hero 已到达目标位置"));

  // Now the index target is taken; with no duration the move lands at once.
  mover.enterSceneDuration = 0.0f;
  mover.SetPositionByIndex(2, 1.5f, -1.0f);
  EXPECT_EQ(At(mover), (Vector3{2, 2, 5}));
  EXPECT_EQ(events, "start;complete;start;complete;");

  mover.MoveToPositionInstant({-4, 0, 0});
  EXPECT_EQ(At(mover), (Vector3{-4, 0, 0}));
  EXPECT_TRUE(mover.HasEnteredScene());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Hero 已瞬间移动到位置: (-4, 0, 0)"));
}

TEST_F(MovementSystemTest, DeathCutsAMoveShortAndStoppingClearsIt) {
  MovementSystem& mover = Mover();
  mover.SetTargetPosition({6, 0, 0});
  mover.MoveToTargetPosition();
  StepFrames(2, kDt);
  const Vector3 halted = At(mover);
  unit->TakeDamage(game::DamageInfo::Plain(1e9f));
  ASSERT_FALSE(unit->isAlive());
  StepFrames(10, kDt);
  EXPECT_EQ(At(mover), halted);
  EXPECT_EQ(events, "start;");  // no completion
  EXPECT_TRUE(mover.IsMoving());
  EXPECT_GT(mover.GetMovementProgress(), 0.0f);

  mover.StopMovement();
  EXPECT_FALSE(mover.IsMoving());
  EXPECT_EQ(mover.GetMovementProgress(), 0.0f);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Hero 的移动已停止"));
  mover.MoveToTargetPosition();  // a new move may start
  EXPECT_EQ(events, "start;start;");
}

TEST_F(MovementSystemTest, InertUnlessAskedAndNeedsAUnit) {
  MovementSystem& idle = Mover("Idle");
  idle.GetTransform().SetPosition({1, 1, 0});
  StepFrames(8, kDt);
  EXPECT_EQ(At(idle), (Vector3{1, 1, 0}));
  EXPECT_EQ(events, "");

  // Set to move by itself: the move starts with the first frame.
  auto& object = GetScene().CreateObject("Auto");
  auto unitTemplate = std::make_shared<game::CharacterStatTemplateSO>();
  object.AddComponent<game::CharacterBase>(unitTemplate);
  auto& automatic = object.AddComponent<MovementSystem>();
  automatic.autoMoveToPosition = true;
  automatic.SetTargetPosition({0, 3, 0});
  EXPECT_FALSE(automatic.IsMoving());
  StepFrames(8, kDt);
  EXPECT_EQ(At(automatic), (Vector3{0, 3, 0}));

  // Without a unit it says so and never completes a move.
  MovementSystem& bare = Mover("Bare", false);
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Error, "MovementSystem: CharacterBase component not found!"));
  bare.SetTargetPosition({5, 0, 0});
  events.clear();
  bare.MoveToTargetPosition();
  StepFrames(8, kDt);
  EXPECT_EQ(At(bare), (Vector3{}));
  EXPECT_EQ(events, "start;");
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "Bare 的目标位置已设置为"));
}

}  // namespace
