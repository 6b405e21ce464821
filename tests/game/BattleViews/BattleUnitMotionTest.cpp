/*
 * Plays lunges, walks and knock-backs on one unit and checks its pose during and after each. The
 * motions share a stored origin: lunges and hits are measured from it and return to it, a walk
 * moves it to the path's end, and SnapToOrigin puts the unit back on it. Tests therefore usually
 * call SetOriginFromCurrent before starting a routine on the host. Several tests start one motion,
 * or switch the component off, while another is running, to check that the routine waiting on the
 * interrupted motion still ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "game/UI/Battle/BattleUnitMotion.h"
#include "tests/game/BattleViews/ViewTestWorld.h"

namespace {

using game::BattleUnitMotion;
using views_test::ViewWorld;

class MotionTest : public ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    unit = &GetScene().CreateObject("Unit");
    unit->GetTransform().SetPosition({1.0f, 2.0f, 0.0f});
    motion = &unit->AddComponent<BattleUnitMotion>();
  }
  eng::Vector3 Pos() const { return unit->GetTransform().Position(); }
  float Angle() const { return unit->GetTransform().EulerZ(); }
  void ExpectAtOrigin() const;

  eng::GameObject* unit = nullptr;
  BattleUnitMotion* motion = nullptr;
};

// Brings an angle into the range -180 to 180, so a tilt of -8 that is read back as 352 still
// compares as -8. Exactly 180 and -180 are left as they are.
float SignedAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

void MotionTest::ExpectAtOrigin() const {
  EXPECT_NEAR(Pos().x, 1.0f, 1e-5f);
  EXPECT_NEAR(Pos().y, 2.0f, 1e-5f);
  EXPECT_NEAR(SignedAngle(Angle()), 0.0f, 1e-4f);
}

TEST_F(MotionTest, LungeTiltsByTargetSideAndReturnsExactlyToOrigin) {
  struct Case {
    const char* name;
    eng::Vector3 target;
    eng::Vector3 direction;  // expected lunge direction
    float tilt;
  };
  // A target with no sideways offset tilts the unit as one on the right does. A target on the unit
  // itself gives no direction, so the lunge falls back to the right.
  const Case cases[] = {
      {"right", {5.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -8.0f},
      {"left", {-3.0f, 2.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 8.0f},
      {"straight up", {1.0f, 6.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, -8.0f},
      {"at the origin", {1.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case takes its origin from where the previous one ended, so a lunge that failed to
    // return would also spoil the cases after it.
    motion->SetOriginFromCurrent();
    auto handle = host->StartRoutine(motion->PlayAttackMotion(c.target));
    StepFor(0.12f + 0.5f / 60.0f);  // the peak of the lunge out
    // For the target on the right this is (1.35, 2.06), and for the one straight up (1, 2.41). The
    // 0.06 lift is added whatever the direction.
    const eng::Vector3 peak =
        eng::Vector3{1.0f, 2.0f, 0.0f} + c.direction * 0.35f + eng::Vector3{0.0f, 0.06f, 0.0f};
    EXPECT_NEAR(Pos().x, peak.x, 0.02f);
    EXPECT_NEAR(Pos().y, peak.y, 0.02f);
    EXPECT_NEAR(SignedAngle(Angle()), c.tilt, 0.5f);
    StepUntil([&] { return !handle.IsRunning(); });
    EXPECT_FALSE(handle.IsRunning());
    ExpectAtOrigin();
  }
}

TEST_F(MotionTest, WalkTimeSplitsEvenlyAndMovesTheOrigin) {
  struct Case {
    int steps;
    float total;
  };
  // Each step takes 0.08 s and zero steps count as one. Five steps would need 0.40 s but are held
  // to 0.28 s.
  for (const Case c :
       {Case{0, 0.08f}, Case{1, 0.08f}, Case{2, 0.16f}, Case{3, 0.24f}, Case{5, 0.28f}}) {
    EXPECT_FLOAT_EQ(motion->WalkDuration(c.steps), c.total) << c.steps;
  }

  motion->SetOriginFromCurrent();
  // The path includes the starting point, so three points make two segments of 0.08 s each, a
  // little under five frames.
  const std::vector<eng::Vector3> path{{1, 2, 0}, {2.8f, 2, 0}, {4.6f, 2, 0}};
  auto handle = host->StartRoutine(motion->PlayMoveMotion(path, 2));
  StepFrames(5);  // just past the first segment's end
  EXPECT_NEAR(Pos().x, 2.8f, 0.1f);
  const float took = StepUntil([&] { return !handle.IsRunning(); });
  EXPECT_LT(took, 0.16f);
  // Compared without tolerance: the walk must finish on the last point itself, and the origin must
  // move with it or the next lunge would return to the old place.
  EXPECT_EQ(Pos(), path.back());
  EXPECT_EQ(motion->OriginPosition(), path.back());
}

TEST_F(MotionTest, OnePointWalkAndSnapWithoutOriginMoveNothing) {
  // A single point leaves no segment to walk, whatever the step count says. The routine ends
  // inside StartRoutine and stores no origin.
  auto handle = host->StartRoutine(motion->PlayMoveMotion({{9, 9, 0}}, 3));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_FALSE(motion->HasOrigin());
  EXPECT_EQ(Pos(), (eng::Vector3{1.0f, 2.0f, 0.0f}));

  // With no origin stored, the snap takes the current position as the origin, which is why the
  // unit stays put.
  motion->SnapToOrigin();
  EXPECT_TRUE(motion->HasOrigin());
  EXPECT_EQ(Pos(), (eng::Vector3{1.0f, 2.0f, 0.0f}));
}

TEST_F(MotionTest, HitDuringLungeCutsItOffWithoutHangingTheAttacker) {
  motion->SetOriginFromCurrent();
  auto lunge = host->StartRoutine(motion->PlayAttackMotion({5.0f, 2.0f, 0.0f}));
  StepFor(0.06f);
  ASSERT_TRUE(lunge.IsRunning());
  // Knocked back from an attacker on the right: the peak is measured from the origin.
  auto hit = host->StartRoutine(motion->PlayHitMotion({4.0f, 2.0f, 0.0f}));
  StepFor(0.08f + 0.5f / 60.0f);
  EXPECT_FALSE(lunge.IsRunning()) << "the waiter of a killed lunge must go on";
  // The lunge had already carried the unit to the right of x = 1. Measured from there the peak
  // would miss 0.75, so the hit has to start from the stored origin.
  EXPECT_NEAR(Pos().x, 1.0f - 0.25f, 0.02f);
  EXPECT_NEAR(SignedAngle(Angle()), 12.0f, 0.5f);
  StepUntil([&] { return !hit.IsRunning(); });
  ExpectAtOrigin();
}

TEST_F(MotionTest, DisablingMidLungeEndsTheRoutineAndLeavesTheUnitWhereItIs) {
  motion->SetOriginFromCurrent();
  auto lunge = host->StartRoutine(motion->PlayAttackMotion({5.0f, 2.0f, 0.0f}));
  StepFor(0.06f);
  const eng::Vector3 displaced = Pos();
  // Makes sure the unit really left its origin; otherwise the position check after the switch-off
  // would prove nothing.
  ASSERT_GT(displaced.x, 1.0f);
  motion->SetEnabled(false);
  Step();
  Step();
  EXPECT_FALSE(lunge.IsRunning());
  EXPECT_EQ(Pos(), displaced);
  EXPECT_FALSE(motion->IsPlaying());
  // Switching the motion off leaves the unit displaced, so going back to the origin takes this
  // explicit call.
  motion->SnapToOrigin();
  EXPECT_EQ(Pos(), (eng::Vector3{1.0f, 2.0f, 0.0f}));
}

TEST_F(MotionTest, KnockBackDuringAWalkReturnsToTheWalksEnd) {
  motion->SetOriginFromCurrent();
  const std::vector<eng::Vector3> path{{1, 2, 0}, {2.8f, 2, 0}, {4.6f, 2, 0}};
  auto walk = host->StartRoutine(motion->PlayMoveMotion(path, 2));
  // The first segment lasts 0.08 s, so the hit arrives while the unit is between two points.
  StepFor(0.05f);
  auto hit = host->StartRoutine(motion->PlayHitMotion({9.0f, 2.0f, 0.0f}));
  StepUntil([&] { return !hit.IsRunning() && !walk.IsRunning(); });
  EXPECT_FALSE(walk.IsRunning());
  // The hit cuts the walk short, yet the unit ends on the path's last point and not where it was
  // struck, because that point is the origin the knock-back returns to.
  EXPECT_EQ(Pos(), path.back());
  EXPECT_EQ(motion->OriginPosition(), path.back());
}

}  // namespace
