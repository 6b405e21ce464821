/*
 * Fires shots from a test shooter and checks when each one resolves and where its pooled tracer
 * and impact are meanwhile. A test builds the shooter, starts PlayShot on the host, directly or
 * through ShootAndHit, and then steps time. The pools' queue counts and the view's BorrowedCount
 * describe the same loans from two sides, so they are checked together. AddViewPools has to run
 * before MakeShooter, which copies the pools pointer into the view; leaving it out is how the case
 * without pools is set up.
 */
#include <gtest/gtest.h>

#include "game/UI/Battle/BattleShootView.h"
#include "tests/game/BattleViews/ViewTestWorld.h"

namespace {

using game::BattleShootView;
using views_test::RoutineHost;
using views_test::ViewWorld;

class ShootViewTest : public ViewWorld {
 protected:
  void MakeShooter() {
    auto& unit = GetScene().CreateObject("Shooter");
    view = &unit.AddComponent<BattleShootView>();
    view->pools = pools;
    view->muzzleOffset = {0.0f, 0.0f, 0.0f};
  }

  // Awaits the shot the way the attack does and counts the hit that follows it.
  eng::Routine ShootAndHit(eng::Vector3 target) {
    // The time is taken only once the awaited shot has finished, so hitAt minus the start is the
    // full wait an attack would see.
    co_await view->PlayShot(target);
    ++hits;
    hitAt = eng::Time::Now();
  }

  BattleShootView* view = nullptr;
  int hits = 0;
  float hitAt = -1.0f;
};

TEST_F(ShootViewTest, TracerFlightTimeFollowsDistanceWithinBounds) {
  MakeShooter();
  struct Case {
    float distance;
    float flight;
  };
  // 1.8 units in 0.1 s is 18 units per second. At that speed 0.5 units would take 0.028 s and is
  // raised to 0.04, while 5 units would take 0.28 s and is cut to 0.18.
  for (const Case c : {Case{1.8f, 0.1f}, Case{0.5f, 0.04f}, Case{0.0f, 0.04f}, Case{5.0f, 0.18f}})
    EXPECT_NEAR(view->TracerFlightTime(c.distance), c.flight, 1e-6f) << c.distance;
}

TEST_F(ShootViewTest, HitLandsOnceAfterTheTracerAndBorrowedObjectsGoBack) {
  AddViewPools();
  MakeShooter();
  const int tracers = pools->QueuedCount("BulletTracer");
  const int impacts = pools->QueuedCount("HitImpact");
  const float start = eng::Time::Now();
  host->StartRoutine(ShootAndHit({1.8f, 0.0f, 0.0f}));
  // No step lies between the start and this check: the tracer must be borrowed before StartRoutine
  // returns.
  EXPECT_EQ(pools->QueuedCount("BulletTracer"), tracers - 1);
  StepUntil([&] { return hits > 0; });
  ASSERT_EQ(hits, 1);
  // 0.1 s of flight, resolved at frame granularity.
  EXPECT_GE(hitAt - start, 0.1f - 1e-4f);
  EXPECT_LE(hitAt - start, 0.1f + 2.0f / 60.0f);
  EXPECT_EQ(pools->QueuedCount("BulletTracer"), tracers);
  EXPECT_EQ(pools->QueuedCount("HitImpact"), impacts - 1);
  // The tracer is home by now, so the one loan left is the impact, which outlives the hit.
  EXPECT_EQ(view->BorrowedCount(), 1);

  StepFor(0.12f + 2.0f / 60.0f);
  EXPECT_EQ(pools->QueuedCount("HitImpact"), impacts);
  EXPECT_EQ(view->BorrowedCount(), 0);
  // Extra time in which a second resume of the same shot would show up as another hit.
  StepFor(0.5f);
  EXPECT_EQ(hits, 1);
}

TEST_F(ShootViewTest, TracerTurnsAlongTheShot) {
  AddViewPools();
  MakeShooter();
  host->StartRoutine(view->PlayShot({0.0f, 3.0f, 0.0f}));
  eng::GameObject* tracer = nullptr;
  // The pool key is BulletTracer but the object is named Tracer, and in flight it sits among the
  // scene roots.
  for (eng::Transform* root : GetScene().Roots())
    if (root->GetGameObject().Name() == "Tracer") tracer = &root->GetGameObject();
  ASSERT_NE(tracer, nullptr) << "the tracer flies detached from its pool";
  // The shot goes straight up from the origin, so the tracer's right axis must turn from (1, 0) to
  // (0, 1).
  EXPECT_NEAR(tracer->GetTransform().Right().x, 0.0f, 1e-5f);
  EXPECT_NEAR(tracer->GetTransform().Right().y, 1.0f, 1e-5f);
}

TEST_F(ShootViewTest, WithoutPoolsTheShotWaitsTheDefaultDelay) {
  MakeShooter();
  const float start = eng::Time::Now();
  host->StartRoutine(ShootAndHit({1.8f, 0.0f, 0.0f}));
  StepUntil([&] { return hits > 0; });
  EXPECT_EQ(hits, 1);
  // With a tracer 1.8 units would take 0.1 s; without pools the distance does not count and the
  // wait is 0.04 s.
  EXPECT_GE(hitAt - start, 0.04f - 1e-4f);
  EXPECT_LE(hitAt - start, 0.04f + 2.0f / 60.0f);
  EXPECT_EQ(view->BorrowedCount(), 0);
}

TEST_F(ShootViewTest, SwitchingTheViewOffMidShotReturnsTracerAndImpact) {
  AddViewPools();
  MakeShooter();
  const int tracers = pools->QueuedCount("BulletTracer");
  const int impacts = pools->QueuedCount("HitImpact");
  // Mid-flight: the attack routine is stopped and the view switched off, as a stopped battle
  // does before pooling the unit.
  auto shot = host->StartRoutine(view->PlayShot({3.0f, 0.0f, 0.0f}));
  // Three units need about 0.17 s, so at 0.05 s the tracer is still out.
  StepFor(0.05f);
  host->StopRoutine(shot);
  // The routine is already stopped and can't return anything, so the tracer can come back only
  // through the view's own switch-off.
  view->SetEnabled(false);
  EXPECT_EQ(pools->QueuedCount("BulletTracer"), tracers);
  EXPECT_EQ(view->BorrowedCount(), 0);

  // An impact still showing when the unit object goes inactive.
  view->SetEnabled(true);
  host->StartRoutine(view->PlayShot({0.5f, 0.0f, 0.0f}));
  StepUntil([&] { return pools->QueuedCount("HitImpact") == impacts - 1; });
  ASSERT_EQ(view->BorrowedCount(), 1);
  view->GetGameObject().SetActive(false);
  EXPECT_EQ(pools->QueuedCount("HitImpact"), impacts);
  EXPECT_EQ(pools->QueuedCount("BulletTracer"), tracers);
  EXPECT_EQ(view->BorrowedCount(), 0);
  StepFor(0.5f);
  EXPECT_EQ(pools->QueuedCount("HitImpact"), impacts) << "nothing goes back twice";
}

}  // namespace
