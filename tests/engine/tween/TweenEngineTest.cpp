/*
 * Runs tweens on the transforms and sprites of a real scene, with the fixture's step helpers
 * driving time. It covers what needs an engine around the tween: the cap on scaled time, targets
 * destroyed midway, routines that wait for a tween, and angles and alpha on real components.
 * Tweens come from the Tweens factory and advance without being handed to a runner here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

namespace {

using eng::Ease;
using eng::Tweens;

// Logs once before and once after the co_await, so a test can tell a routine that still waits from
// one that was let go.
class Waiter : public eng::Component {
 public:
  eng::Routine WaitFor(eng::TweenPtr tween) {
    log.push_back("waiting");
    co_await tween->WaitForEnd();
    log.push_back("released");
  }
  std::vector<std::string> log;
};

class TweenInEngine : public EngineFixture {};

TEST_F(TweenInEngine, AdvancesAtTheTweenStepOnScaledOrUnscaledTime) {
  auto& obj = GetScene().CreateObject("Mover");
  auto move = Tweens::Move(obj.GetTransform(), {10, 0, 0}, 1.0f);
  move->SetEase(Ease::Linear);
  auto& other = GetScene().CreateObject("Other");
  auto unscaled = Tweens::MoveLocal(other.GetTransform(), {10, 0, 0}, 1.0f);
  unscaled->SetEase(Ease::Linear).SetUnscaled();
  // A hitch: scaled time is capped per frame, unscaled time is not.
  Step(0.5f);
  // Of the 0.5 s step the scaled tween got only 1/3 s, so x = 10 * 1/3; the unscaled one got all
  // of it and stands at 5.
  EXPECT_NEAR(obj.GetTransform().Position().x, 10.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(other.GetTransform().LocalPosition().x, 5.0f, 1e-4f);
  StepFor(1.0f);
  EXPECT_FLOAT_EQ(obj.GetTransform().Position().x, 10.0f);
  EXPECT_TRUE(move->IsComplete());
}

TEST_F(TweenInEngine, TargetDestroyedKillsTheTweenWithoutCompleting) {
  auto& obj = GetScene().CreateObject("Target");
  std::vector<std::string> log;
  auto t = Tweens::Scale(obj.GetTransform(), 2.0f, 1.0f);
  t->OnComplete([&] { log.push_back("complete"); }).OnKill([&] { log.push_back("kill"); });
  Step(0.1f);
  // Only 0.1 s of the 1 s tween has played. By the end of the next step the kill callback must
  // have run, and the completion must not.
  GetScene().Destroy(obj);
  Step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  EXPECT_TRUE(t->IsKilled());
}

TEST_F(TweenInEngine, AwaitingRoutineIsReleasedWhenTheTweenEndsEitherWay) {
  // Each pass ends the tween in another way; a routine left waiting in one of them would hang for
  // good.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way == 0 ? "completed" : way == 1 ? "killed" : "target destroyed");
    auto& host = GetScene().CreateObject("Host");
    auto& waiter = host.AddComponent<Waiter>();
    auto& target = GetScene().CreateObject("Target");
    auto t = Tweens::MoveLocal(target.GetTransform(), {1, 1, 0}, 1.0f);
    waiter.StartRoutine(waiter.WaitFor(t));
    Step(0.1f);
    // The routine has to be parked at its co_await before the tween ends, otherwise the release
    // would prove nothing.
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"waiting"}));
    if (way == 0) StepFor(1.0f);
    if (way == 1) t->Kill();
    if (way == 2) GetScene().Destroy(target);
    // The log is read after three more frames, so the test does not fix the exact frame of the
    // release.
    StepFrames(3);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"waiting", "released"}));
    GetScene().DestroyImmediate(host);
    // In the last pass the target is already destroyed, so its reference must not be used again.
    if (way != 2) GetScene().DestroyImmediate(target);
  }
}

TEST_F(TweenInEngine, RotationTakesTheShortWayAndFadesTouchOnlyAlpha) {
  auto& obj = GetScene().CreateObject("Spinner");
  obj.GetTransform().SetEulerZ(350.0f);
  auto& sprite = obj.AddComponent<eng::SpriteRenderer>();
  sprite.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  Tweens::RotateZ(obj.GetTransform(), 10.0f, 1.0f)->SetEase(Ease::Linear);
  Tweens::Fade(sprite, 0.0f, 1.0f)->SetEase(Ease::Linear);
  StepFor(0.5f, 0.25f);
  const float z = obj.GetTransform().EulerZ();
  // From 350 to 10 the short way is +20 degrees, so half of it ends at 360; fmod folds that to 0.
  EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(sprite.GetColor().a, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(sprite.GetColor().g, 0.4f);
  // 350 - 10 = 340 is longer than the way back, hence -20. 540 is one turn plus 180, and an exact
  // half turn comes out positive.
  EXPECT_FLOAT_EQ(Tweens::ShortestAngleDelta(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(Tweens::ShortestAngleDelta(0.0f, 540.0f), 180.0f);
}

TEST_F(TweenInEngine, SequenceOfTransformTweensWithAHold) {
  auto& obj = GetScene().CreateObject("Label");
  auto seq = eng::Sequence::Create();
  seq->Append(Tweens::Scale(obj.GetTransform(), 1.5f, 0.2f))
      .AppendInterval(0.5f)
      .Append(Tweens::Scale(obj.GetTransform(), 1.0f, 0.2f));
  bool done = false;
  seq->OnComplete([&] { done = true; });
  // 0.5 s lies inside the hold, which lasts from 0.2 to 0.7 s, so the scale rests at 1.5. The next
  // 0.45 s pass the total of 0.9 s.
  StepFor(0.5f, 0.05f);
  EXPECT_FLOAT_EQ(obj.GetTransform().LocalScale().x, 1.5f);
  StepFor(0.45f, 0.05f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(obj.GetTransform().LocalScale().x, 1.0f);
}

}  // namespace
