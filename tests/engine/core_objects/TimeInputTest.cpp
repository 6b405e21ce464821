/*
 * Drives the engine frame by frame and checks what global state and callbacks look like
 * afterwards: time, input, screen size, application events, posted work, frame systems and
 * modules. Input is queued on the headless backend and becomes visible through the static Input
 * queries once Step() has run a frame. Tests of ordering collect lines in a journal, and refused
 * values or thrown exceptions are checked through the captured log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "tests/engine/core_objects/Recorder.h"

using ::testing::ElementsAre;
using ::testing::FloatEq;

namespace {

class TimeInputTest : public EngineFixture {
 protected:
  Journal journal_;
};

// The cap applies to scaled time only: a 0.5 second frame advances Now() by a third of a second
// but UnscaledTime() by the full 0.5. A frame of zero length still raises the frame count.
TEST_F(TimeInputTest, ScaledDeltaIsCappedAtAThirdOfASecond) {
  struct Case {
    float dt;
    float scaled;
  };
  const std::vector<Case> cases = {
      {1.f / 60.f, 1.f / 60.f}, {0.3f, 0.3f},      {1.f / 3.f, 1.f / 3.f},
      {0.5f, 1.f / 3.f},        {10.f, 1.f / 3.f}, {0.f, 0.f},
  };
  // Running sums mirror the two clocks, so an error in accumulation shows even when the per-frame
  // delta is right.
  float scaledTotal = 0.f;
  float unscaledTotal = 0.f;
  int frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    Step(c.dt);
    ++frame;
    scaledTotal += c.scaled;
    unscaledTotal += c.dt;
    EXPECT_FLOAT_EQ(eng::Time::DeltaTime(), c.scaled);
    EXPECT_FLOAT_EQ(eng::Time::UnscaledDeltaTime(), c.dt);
    EXPECT_NEAR(eng::Time::Now(), scaledTotal, 1e-5f);
    EXPECT_NEAR(eng::Time::UnscaledTime(), unscaledTotal, 1e-5f);
    EXPECT_EQ(eng::Time::FrameCount(), frame);
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
  }
}

TEST_F(TimeInputTest, FrameCountStartsAtZeroAndStepForRunsWholeFrames) {
  EXPECT_EQ(eng::Time::FrameCount(), 0);
  // 2.5 seconds come to 150 frames, which is 60 frames per second when no frame length is given.
  StepFor(2.5f);
  EXPECT_EQ(eng::Time::FrameCount(), 150);
  EXPECT_NEAR(eng::Time::Now(), 2.5f, 1e-4f);
  StepFor(0.f);  // at least one frame
  EXPECT_EQ(eng::Time::FrameCount(), 151);
  // One second in frames of 0.25 gives four frames, so the count goes from 151 to 155.
  StepFor(1.f, 0.25f);
  EXPECT_EQ(eng::Time::FrameCount(), 155);
}

TEST_F(TimeInputTest, PointerAndKeyStatesPerFrame) {
  eng::HeadlessBackend& b = Backend();
  b.PointerDown(100.f, 200.f);
  b.KeyDown(eng::Key::F12);
  Step();
  EXPECT_TRUE(eng::Input::PointerDownThisFrame());
  EXPECT_TRUE(eng::Input::PointerHeld());
  EXPECT_FALSE(eng::Input::PointerUpThisFrame());
  EXPECT_EQ(eng::Input::PointerPosition(), eng::Vector2(100.f, 200.f));
  EXPECT_TRUE(eng::Input::KeyDownThisFrame(eng::Key::F12));
  EXPECT_TRUE(eng::Input::KeyHeld(eng::Key::F12));
  EXPECT_FALSE(eng::Input::KeyHeld(eng::Key::Escape));

  // No new press arrives in this frame, so the down edge must clear while the held state carries
  // over.
  b.PointerMove(110.f, 190.f);
  Step();
  EXPECT_FALSE(eng::Input::PointerDownThisFrame());
  EXPECT_TRUE(eng::Input::PointerHeld());
  EXPECT_EQ(eng::Input::PointerPosition(), eng::Vector2(110.f, 190.f));
  EXPECT_FALSE(eng::Input::KeyDownThisFrame(eng::Key::F12));
  EXPECT_TRUE(eng::Input::KeyHeld(eng::Key::F12));

  b.PointerUp(120.f, 180.f);
  b.KeyUp(eng::Key::F12);
  Step();
  EXPECT_TRUE(eng::Input::PointerUpThisFrame());
  EXPECT_FALSE(eng::Input::PointerHeld());
  EXPECT_TRUE(eng::Input::KeyUpThisFrame(eng::Key::F12));
  EXPECT_FALSE(eng::Input::KeyHeld(eng::Key::F12));

  // A tap inside one frame: down and up both reported, samples keep the order.
  b.PointerDown(5.f, 6.f);
  b.PointerUp(7.f, 8.f);
  Step();
  EXPECT_TRUE(eng::Input::PointerDownThisFrame());
  EXPECT_TRUE(eng::Input::PointerUpThisFrame());
  // Held reflects the state after the frame's events are applied, so a finished tap is not held
  // although both edges are reported.
  EXPECT_FALSE(eng::Input::PointerHeld());
  const auto& samples = eng::Input::PointerSamples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].phase, eng::PointerPhase::Down);
  EXPECT_EQ(samples[0].position, eng::Vector2(5.f, 6.f));
  EXPECT_EQ(samples[1].phase, eng::PointerPhase::Up);

  // A frame without events must drop the edges and samples of the frame before, or a tap would be
  // handled twice.
  Step();
  EXPECT_FALSE(eng::Input::PointerUpThisFrame());
  EXPECT_TRUE(eng::Input::PointerSamples().empty());
}

TEST_F(TimeInputTest, ScreenSizeComesFromTheBackend) {
  EXPECT_EQ(eng::Screen::Width(), 1080);
  EXPECT_EQ(eng::Screen::Height(), 1920);
  Backend().SetScreenSize(540, 960);
  EXPECT_EQ(eng::Screen::Size(), eng::Vector2(540.f, 960.f));
  // A zero width is refused as a whole: the earlier width of 540 stays and an error is logged.
  Backend().SetScreenSize(0, 960);
  EXPECT_EQ(eng::Screen::Width(), 540);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "screen size must be positive"));
}

// Writes a line for each application event it receives, prefixed with the object's name, so the
// journal shows both who was reached and in what order.
class AppListener : public eng::Component {
 public:
  explicit AppListener(Journal& j) : journal_(j) {}
  void OnApplicationPause(bool paused) override {
    journal_.Add(Name() + (paused ? " paused" : " resumed"));
  }
  void OnApplicationFocus(bool focused) override {
    journal_.Add(Name() + (focused ? " focus" : " blur"));
  }
  void OnApplicationQuit() override { journal_.Add(Name() + " quit"); }

 private:
  Journal& journal_;
};

TEST_F(TimeInputTest, ApplicationEventsReachActiveEnabledComponents) {
  GetScene().CreateObject("on").AddComponent<AppListener>(journal_);
  // This component is disabled itself, while the one below sits on an inactive object. Neither may
  // appear in the journal.
  GetScene().CreateObject("disabled").AddComponent<AppListener>(journal_).SetEnabled(false);
  eng::GameObject& off = GetScene().CreateObject("off");
  off.AddComponent<AppListener>(journal_);
  off.SetActive(false);
  Backend().SendPause(true);
  Backend().SendPause(false);
  Backend().SendFocus(false);
  Backend().SendQuit();
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("on paused", "on resumed", "on blur", "on quit"));
  EXPECT_TRUE(GetEngine().QuitRequested());
  // Quit was already delivered through the backend, so asking again must not add a fifth line.
  GetEngine().Quit();  // sent once
  EXPECT_EQ(journal_.lines.size(), 4u);
}

TEST_F(TimeInputTest, MainThreadQueueIsDrainedEveryFrameBeforeStart) {
  GetScene().CreateObject("o").AddComponent<Recorder>(journal_);
  // Drops the lines written while the component woke, leaving only what the next frame produces.
  journal_.Clear();
  // The posted callback has to run ahead of Start, so work handed to the main thread is in place
  // before components see the frame.
  eng::MainThreadQueue::Post([&] { journal_.Add("posted"); });
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("posted", "o.Start", "o.Update", "o.LateUpdate"));
}

// Systems in one phase run by ascending order value, not by registration: -1 goes before 10
// although it was added second. An exception in one system is logged and does not keep the others
// from running.
TEST_F(TimeInputTest, SystemsRunByPhaseAndOrderAndCanBeRemovedOrFail) {
  eng::Engine& engine = GetEngine();
  engine.AddSystem(
      eng::FramePhase::Tweens, [&] { journal_.Add("late"); }, 10);
  const auto early = engine.AddSystem(
      eng::FramePhase::Tweens, [&] { journal_.Add("early"); }, -1);
  engine.AddSystem(eng::FramePhase::Tweens, [] { throw std::runtime_error("system failed"); });
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("early", "late"));
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Error, "Exception in frame system (Tweens): system failed"));
  EXPECT_TRUE(engine.RemoveSystem(early));
  // The handle is spent after the first removal, so a second attempt reports false.
  EXPECT_FALSE(engine.RemoveSystem(early));
  journal_.Clear();
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("late"));
}

// A minimal module that keeps the engine it was constructed with, so the test can see which engine
// created it.
struct Counter : eng::EngineModule {
  explicit Counter(eng::Engine& e) : engine(&e) {}
  eng::Engine* engine;
};

TEST_F(TimeInputTest, ModulesAreCreatedOncePerEngine) {
  // FindModule only looks and gives null when nothing exists yet, whereas GetModule creates the
  // module on first use and returns that same one afterwards.
  EXPECT_EQ(GetEngine().FindModule<Counter>(), nullptr);
  Counter& c = GetEngine().GetModule<Counter>();
  EXPECT_EQ(&GetEngine().GetModule<Counter>(), &c);
  EXPECT_EQ(c.engine, &GetEngine());
  EXPECT_EQ(eng::Engine::Current(), &GetEngine());
}

}  // namespace
