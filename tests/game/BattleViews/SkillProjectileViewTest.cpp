/*
 * Drives skill projectiles through a stepped scene and checks flight time, path, landing callback
 * and clean-up. Launch spawns a view whose callback counts landings and stamps the time, and it
 * keeps a handle to the object, because the projectile removes itself after landing. A typical
 * test launches, steps frames, then compares the landing time with the time read at launch. The
 * last test goes through the general skill launcher instead, to show that it hands its launches to
 * the view once installed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/TrailRenderer.h"
#include "game/Battle/BattleManager.h"
#include "game/Scene/GameRoot.h"
#include "game/Skills/SkillProjectileLauncher.h"
#include "game/Skills/SkillProjectileStyleSO.h"
#include "game/UI/Battle/FallbackImpactView.h"
#include "game/UI/Battle/SkillProjectileView.h"
#include "tests/game/BattleViews/ViewTestWorld.h"

namespace {

using game::SkillProjectileStyleSO;
using game::SkillProjectileView;
using views_test::ViewWorld;

class ProjectileTest : public ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    style = std::make_shared<SkillProjectileStyleSO>();
  }
  SkillProjectileView* Launch(eng::Vector3 from, eng::Vector3 to, float delay = 0.0f) {
    SkillProjectileView* view = SkillProjectileView::Spawn(
        GetScene(), style, from, to,
        [this] {
          ++landed;
          landedAt = eng::Time::Now();
        },
        delay);
    // The view pointer dangles once the projectile has destroyed itself; this handle can still be
    // asked whether the object is alive. When the spawn returns null, the handle keeps its earlier
    // value.
    if (view) object = eng::Ref<eng::GameObject>(&view->GetGameObject());
    return view;
  }
  // Matches root objects by exact name and leaves out those already marked for destruction, so an
  // object waiting to be removed does not count. Children are not searched.
  int CountRoots(const char* name) {
    int n = 0;
    for (eng::Transform* root : GetScene().Roots())
      if (root->GetGameObject().Name() == name &&
          !eng::Ref<eng::GameObject>(&root->GetGameObject()).IsMarkedForDestroy())
        ++n;
    return n;
  }

  std::shared_ptr<SkillProjectileStyleSO> style;
  eng::Ref<eng::GameObject> object;
  int landed = 0;
  float landedAt = -1.0f;
};

TEST_F(ProjectileTest, FlightTimeFollowsDistanceWithinTheStyleBounds) {
  struct Case {
    float distance;
    float flight;
  };
  // The third case gives the pace: 3 units in 0.3 s is 10 units per second. At that pace 1 unit
  // would take 0.1 s and 8 units 0.8 s, so those cases land on the bounds, 0.12 and 0.45. Distance
  // 0 takes the lower bound as well.
  for (const Case c : {Case{0.0f, 0.12f}, Case{1.0f, 0.12f}, Case{3.0f, 0.3f}, Case{8.0f, 0.45f}}) {
    SkillProjectileView* view = Launch({}, {c.distance, 0.0f, 0.0f});
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(view->FlightDuration(), c.flight, 1e-6f) << c.distance;
  }
  // Without a style nothing is spawned and the result is null.
  EXPECT_EQ(SkillProjectileView::Spawn(GetScene(), nullptr, {}, {}, [] {}), nullptr);
}

TEST_F(ProjectileTest, LandsOnceAfterItsFlightShowsAFlashAndRemovesItself) {
  const float start = eng::Time::Now();
  SkillProjectileView* view = Launch({0, 0, 0}, {3, 0, 0});
  ASSERT_TRUE(view->VisualBuilt());
  ASSERT_NE(view->GetGameObject().FindChild("Body"), nullptr);
  const auto* trail = view->GetGameObject().GetComponent<eng::TrailRenderer>();
  ASSERT_NE(trail, nullptr);
  EXPECT_NEAR(trail->StartWidth(), 0.0475f, 1e-6f);
  EXPECT_EQ(trail->SortingOrder(), 249);

  // Half of the 0.3 s flight: the callback must not have fired yet.
  StepFor(0.15f);
  EXPECT_EQ(landed, 0);
  StepUntil([&] { return landed > 0; });
  EXPECT_EQ(landed, 1);
  // Landing can only be noticed on a frame, so the tolerance is two and a half frames at 60 per
  // second.
  EXPECT_NEAR(landedAt - start, 0.3f, 2.5f / 60.0f);
  Step();
  EXPECT_FALSE(object.IsAlive());
  EXPECT_EQ(CountRoots("SkillProjectileImpact"), 1);
  StepFor(0.2f);
  EXPECT_EQ(CountRoots("SkillProjectileImpact"), 0) << "the flash removes itself";
  EXPECT_EQ(landed, 1);
}

TEST_F(ProjectileTest, LaunchDelayHidesTheProjectileAndKeepsItsFlightTime) {
  const float start = eng::Time::Now();
  SkillProjectileView* view = Launch({0, 0, 0}, {3, 0, 0}, 0.12f);
  EXPECT_FALSE(view->VisualBuilt());
  StepFor(0.1f);
  EXPECT_FALSE(view->VisualBuilt());
  // During the delay the object exists and waits at its start point, but has no body yet.
  EXPECT_EQ(view->GetGameObject().FindChild("Body"), nullptr);
  EXPECT_EQ(view->GetTransform().Position(), eng::Vector3::Zero());
  StepUntil([&] { return landed > 0; });
  // The delay is added to the flight, not taken out of it: 0.12 + 0.3 = 0.42.
  EXPECT_NEAR(landedAt - start, 0.42f, 2.5f / 60.0f);
}

TEST_F(ProjectileTest, CurvesShapeThePathAndNoKeysFallBackToASineArc) {
  style->arcCurve = eng::AnimationCurve();
  // Travel ends at 1.5 times the path. It passes the target after two thirds of the flight and
  // heads for x = 4.5 on this 3-unit path.
  style->travelCurve = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.5f);
  style->rotateAlongPath = false;
  SkillProjectileView* view = Launch({0, 0, 0}, {3, 0, 0});
  float highest = 0.0f;
  eng::Vector3 last{};
  view->GetTransform().SetEulerZ(33.0f);
  while (landed == 0 && object) {
    highest = std::max(highest, object->GetTransform().Position().y);
    // Read before the step, so after the loop this holds the last position seen while the
    // projectile was still there.
    last = object->GetTransform().Position();
    Step();
  }
  EXPECT_NEAR(highest, 0.2f, 0.01f);
  EXPECT_GT(last.x, 3.0f) << "an overshooting travel curve carries it past the target";
  EXPECT_EQ(landed, 1);
}

TEST_F(ProjectileTest, NoFlashAtZeroImpactScaleAndNoTurnOnTheSpot) {
  style->impactScale = 0.0f;
  style->arcHeight = 0.0f;  // with an arc the lift itself is motion to turn along
  SkillProjectileView* view = Launch({1, 1, 0}, {1, 1, 0});
  // Start and target are the same point, so there is no direction to face. Starting at 40 degrees
  // makes the check below tell a reset to 0 from a rotation that was simply left alone.
  view->GetTransform().SetEulerZ(40.0f);
  Step();
  EXPECT_NEAR(view->GetTransform().EulerZ(), 0.0f, 1e-5f);
  StepUntil([&] { return landed > 0; });
  Step();
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(CountRoots("SkillProjectileImpact"), 0);
}

TEST_F(ProjectileTest, SkillLaunchesFlyThroughTheViewOnceInstalled) {
  auto& battle = GetScene().CreateObject("Battle").AddComponent<game::BattleManager>();
  game::GameRoot::HandSkills(battle);
  SkillProjectileView::InstallAsLauncher(battle);
  int hits = 0;
  ASSERT_TRUE(game::SkillProjectileLauncher::Spawn(GetScene(), style, {0, 0, 0}, {1, 0, 0},
                                                   [&] { ++hits; }));
  EXPECT_EQ(CountRoots("SkillProjectileView"), 1);
  bool hasView = false;
  for (eng::Transform* root : GetScene().Roots())
    hasView = hasView || root->GetGameObject().GetComponent<SkillProjectileView>();
  EXPECT_TRUE(hasView);
  // A 1-unit flight takes the minimum of 0.12 s, so 0.3 s is ample for the hit.
  StepFor(0.3f);
  EXPECT_EQ(hits, 1);
}

}  // namespace
