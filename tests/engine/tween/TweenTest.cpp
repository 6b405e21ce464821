/*
 * Tests Tweener and Sequence without an engine, on a TweenRunner owned by the fixture. Make builds
 * a tweener over a local variable and adds it to that runner, and Step advances scaled and
 * unscaled time together. SetUp makes the runner the current one before a test body runs;
 * sequences are never added by hand, yet Step drives them too. TearDown clears the current runner
 * before the fixture, and the runner with it, is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Vector2.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweener.h"

namespace {

using eng::Ease;
using eng::Sequence;
using eng::Tweener;
using eng::TweenRunner;

// A runner of its own per test; values live in plain variables.
class TweenMath : public ::testing::Test {
 protected:
  void SetUp() override { TweenRunner::SetCurrent(&runner); }
  void TearDown() override { TweenRunner::SetCurrent(nullptr); }

  // The getter and setter hold `value` by reference, so the variable must live as long as a step
  // or kill can still reach the tween. `alive` plays the part of a target that can vanish: it is
  // read through the pointer on each call. Without it an empty function is passed, and the tween
  // has no target to lose.
  template <class T>
  std::shared_ptr<Tweener<T>> Make(T& value, T end, float duration, bool* alive = nullptr) {
    auto t = std::make_shared<Tweener<T>>(
        [&value] { return value; }, [&value](T v) { value = v; }, end, duration,
        alive ? std::function<bool()>([alive] { return *alive; }) : std::function<bool()>());
    runner.Add(t);
    return t;
  }

  void Step(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) runner.Advance(dt, dt * 2);  // unscaled runs twice as fast
  }

  TweenRunner runner;
};

TEST_F(TweenMath, MovesFromTheValueAtStartToTheEndWithTheEase) {
  float x = 10;
  auto t = Make(x, 20.0f, 1.0f);
  t->SetEase(Ease::Linear);
  x = 12;  // the start is read when the tween first moves
  Step(0.25f);
  // The start is 12, so a quarter of the way is 12 + 8 * 0.25 = 14. A start read at creation would
  // give 12.5.
  EXPECT_FLOAT_EQ(x, 14.0f);
  t->SetEase(Ease::InQuad);
  Step(0.25f);
  // The new ease applies to the whole elapsed time, not just to what is left: InQuad at 0.5 is
  // 0.25, so x is 14 again.
  EXPECT_FLOAT_EQ(x, 12.0f + 8.0f * 0.25f);
  // This runs to 1.1 s, past the duration; the value must stop on the end, and the runner must let
  // the tween go.
  Step(0.6f);
  EXPECT_FLOAT_EQ(x, 20.0f);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TweenMath, VectorsAndColoursInterpolatePerComponent) {
  eng::Vector2 v{0, 0};
  eng::Color c{0, 0, 0, 1};
  // The returned pointer is dropped at once; the runner's share keeps the tween alive until it
  // ends.
  Make(v, eng::Vector2{4, -2}, 1.0f)->SetEase(Ease::Linear);
  Make(c, eng::Color{1, 0.5f, 0, 0}, 1.0f)->SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_FLOAT_EQ(v.x, 2.0f);
  EXPECT_FLOAT_EQ(v.y, -1.0f);
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(TweenMath, DelayUnscaledTimeAndZeroDuration) {
  float a = 0, b = 0, z = 0;
  Make(a, 1.0f, 1.0f)->SetEase(Ease::Linear).SetDelay(0.5f);
  Make(b, 1.0f, 1.0f)->SetEase(Ease::Linear).SetUnscaled();
  auto zero = Make(z, 5.0f, 0.0f);
  Step(0.25f);
  // At 0.25 s, a is still inside its delay. b has had 0.5 s, because Step doubles unscaled time,
  // and the tween of zero duration is at its end after one step.
  EXPECT_FLOAT_EQ(a, 0.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(z, 5.0f);
  EXPECT_TRUE(zero->IsComplete());
  Step(0.5f);
  // 0.75 s have passed, 0.5 s of them as delay, which leaves a quarter of the tween.
  EXPECT_FLOAT_EQ(a, 0.25f);
}

TEST_F(TweenMath, CompletionAndKillCallbacksInOrder) {
  struct Case {
    const char* name;
    int action;  // 0 = run out, 1 = Kill(false), 2 = Kill(true), 3 = target gone
    std::vector<std::string> expectedLog;
    float expectedValue;
    bool complete;
  };
  // Kill is the last callback on every way out. Complete comes before it only when the tween runs
  // out or is killed with Kill(true), and in both cases the value goes to its end. Otherwise the
  // value stays where it was, here at 0.5.
  const Case cases[] = {
      {"runs out", 0, {"complete", "kill"}, 1.0f, true},
      {"killed", 1, {"kill"}, 0.5f, false},
      {"killed with complete", 2, {"complete", "kill"}, 1.0f, true},
      {"target destroyed", 3, {"kill"}, 0.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float x = 0;
    bool alive = true;
    std::vector<std::string> log;
    auto t = Make(x, 1.0f, 1.0f, &alive);
    t->SetEase(Ease::Linear).OnComplete([&] { log.push_back("complete"); }).OnKill([&] {
      log.push_back("kill");
    });
    Step(0.5f);
    if (c.action == 0) Step(0.6f);
    if (c.action == 1) t->Kill();
    if (c.action == 2) t->Kill(true);
    if (c.action == 3) {
      // Changing the flag notifies nobody; the tween has to ask for it, so a step follows.
      alive = false;
      Step(0.1f);
    }
    EXPECT_EQ(log, c.expectedLog);
    EXPECT_FLOAT_EQ(x, c.expectedValue);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(t->IsComplete(), c.complete);
    // Ending twice does nothing more.
    t->Kill(true);
    Step(1.0f);
    EXPECT_EQ(log, c.expectedLog);
    EXPECT_FLOAT_EQ(x, c.expectedValue);
  }
}

TEST_F(TweenMath, KillInsideOwnCompletionAndThrowingCallbacksAreSafe) {
  float x = 0;
  int kills = 0;
  std::shared_ptr<Tweener<float>> t = Make(x, 1.0f, 0.1f);
  // The callback ends its own tween while that tween is completing, then throws. Neither may run
  // the completion again or swallow the kill callback, so exactly one kill is counted and the
  // exception ends up in the log. t is captured by reference, so the tween does not own itself
  // through its callback.
  t->OnComplete([&] {
     t->Kill(true);
     throw std::runtime_error("boom");
   }).OnKill([&] { ++kills; });
  eng::LogCapture capture;
  Step(0.2f);
  EXPECT_EQ(kills, 1);
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "boom"));
  t.reset();
}

TEST_F(TweenMath, LoopsRestartAndYoyo) {
  float r = 0, y = 0;
  auto restart = Make(r, 1.0f, 1.0f);
  restart->SetEase(Ease::Linear).SetLoops(2);
  auto yoyo = Make(y, 1.0f, 1.0f);
  yoyo->SetEase(Ease::Linear).SetLoops(2, eng::LoopType::Yoyo);
  Step(1.25f);
  // 1.25 s is a quarter into the second loop: the restarting tween is at 0.25, the yoyo is on its
  // way back at 1 - 0.25.
  EXPECT_FLOAT_EQ(r, 0.25f);
  EXPECT_FLOAT_EQ(y, 0.75f);
  // Both loops are over at 2.25 s. After an even number of loops a yoyo rests at its start value,
  // so y ends at 0 although it completed.
  Step(1.0f);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  EXPECT_TRUE(restart->IsComplete());
  EXPECT_TRUE(yoyo->IsComplete());

  float endless = 0;
  auto forever = Make(endless, 1.0f, 1.0f);
  forever->SetLoops(-1);
  // Ten seconds are ten loops of this tween; with a loop count of -1 it must still be running.
  Step(0.5f, 20);
  EXPECT_TRUE(forever->IsActive());
  forever->Kill(true);  // ends the current loop
  EXPECT_FLOAT_EQ(endless, 1.0f);
  EXPECT_TRUE(forever->IsComplete());
}

TEST_F(TweenMath, SequenceTimingOfAppendJoinInsertIntervalAndCallbacks) {
  float a = 0, b = 0, c = 0;
  std::vector<std::string> log;
  auto seq = Sequence::Create();
  auto ta = Make(a, 1.0f, 1.0f);
  ta->SetEase(Ease::Linear).OnComplete([&] { log.push_back("a done"); });
  auto tb = Make(b, 1.0f, 0.5f);
  tb->SetEase(Ease::Linear);
  auto tc = Make(c, 1.0f, 1.0f);
  tc->SetEase(Ease::Linear);
  seq->Append(ta)                                           // 0 .. 1
      .Join(tb)                                             // 0 .. 0.5
      .AppendInterval(0.5f)                                 // 1 .. 1.5
      .AppendCallback([&] { log.push_back("after gap"); })  // 1.5
      .Append(tc)                                           // 1.5 .. 2.5
      .InsertCallback(0.75f, [&] { log.push_back("at 0.75"); });
  seq->OnComplete([&] { log.push_back("seq complete"); }).OnKill([&] {
    log.push_back("seq kill");
  });
  // The length is set by the entry that ends last: tc starts at 1.5 and takes 1 s. The joined
  // tween and the callback at 0.75 lie inside and add nothing.
  EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
  // Make has also added ta to the runner. Once nested it must move with the sequence alone; being
  // advanced by both would put a at 0.5 instead of 0.25 after the first step.
  EXPECT_TRUE(ta->IsNested());

  Step(0.25f);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(c, 0.0f);
  // The step lands exactly on the time of the inserted callback, which has to fire now and not one
  // step later.
  Step(0.5f);  // 0.75
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"at 0.75"}));
  Step(0.5f);  // 1.25: inside the interval
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(c, 0.0f);
  Step(0.5f);  // 1.75
  EXPECT_FLOAT_EQ(c, 0.25f);
  // "a done" came with the step that crossed 1 s, "after gap" with the one that crossed 1.5 s, so
  // the log follows the timeline and not the order of the calls above.
  EXPECT_EQ(log, (std::vector<std::string>{"at 0.75", "a done", "after gap"}));
  Step(1.0f);
  EXPECT_FLOAT_EQ(c, 1.0f);
  // The sequence's own callbacks come after those of its entries, complete before kill.
  EXPECT_EQ(log.back(), "seq kill");
  EXPECT_EQ(log[log.size() - 2], "seq complete");
  EXPECT_TRUE(tc->IsComplete());
}

TEST_F(TweenMath, SequenceKillStopsInPlaceAndKillCompleteRunsTheRest) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "Kill(true)" : "Kill(false)");
    float a = 0, b = 0;
    std::vector<std::string> log;
    auto seq = Sequence::Create();
    auto ta = Make(a, 1.0f, 1.0f);
    ta->SetEase(Ease::Linear).OnKill([&] { log.push_back("a kill"); });
    auto tb = Make(b, 1.0f, 1.0f);
    tb->SetEase(Ease::Linear).OnComplete([&] { log.push_back("b complete"); });
    seq->Append(ta).Append(tb).AppendCallback([&] { log.push_back("end callback"); });
    seq->OnComplete([&] { log.push_back("seq complete"); }).OnKill([&] {
      log.push_back("seq kill");
    });
    // Stops halfway through ta, while tb has not begun.
    Step(0.5f);
    // Killing a nested tween ends the whole sequence.
    tb->Kill(complete);
    // Kill(true) plays the rest of the timeline first: a and b reach their ends and the end
    // callback runs. Only then do the kill callbacks follow, the nested one before the sequence's
    // own.
    if (complete) {
      EXPECT_FLOAT_EQ(a, 1.0f);
      EXPECT_FLOAT_EQ(b, 1.0f);
      EXPECT_EQ(log, (std::vector<std::string>{"b complete", "end callback", "a kill",
                                               "seq complete", "seq kill"}));
    } else {
      // Kill(false) freezes the values: a keeps 0.5 and b never moves. ta gets its kill callback
      // too, although the call was made on tb.
      EXPECT_FLOAT_EQ(a, 0.5f);
      EXPECT_FLOAT_EQ(b, 0.0f);
      EXPECT_EQ(log, (std::vector<std::string>{"a kill", "seq kill"}));
      EXPECT_TRUE(tb->IsKilled());
    }
    EXPECT_FALSE(seq->IsActive());
  }
}

TEST_F(TweenMath, SequenceIsKilledWhenAnyTargetIsGoneAndLoopsReplay) {
  float a = 0, b = 0;
  bool bAlive = true;
  int kills = 0;
  auto seq = Sequence::Create();
  seq->Append(Make(a, 1.0f, 1.0f)).Append(Make(b, 1.0f, 1.0f, &bAlive));
  seq->OnKill([&] { ++kills; });
  Step(0.5f);
  // The target of the second tween goes while the first is still playing, and that alone ends the
  // whole sequence, with a single kill.
  bAlive = false;
  Step(0.5f);
  EXPECT_EQ(kills, 1);
  EXPECT_TRUE(seq->IsKilled());

  float x = 0;
  int callbacks = 0;
  auto looped = Sequence::Create();
  auto tx = Make(x, 1.0f, 1.0f);
  tx->SetEase(Ease::Linear);
  looped->Append(tx).AppendCallback([&] { ++callbacks; }).SetLoops(3);
  Step(1.5f);
  // 1.5 s is half of the second loop: x has started over, and the callback at the end of the first
  // loop has run once.
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_EQ(callbacks, 1);
  // This single step crosses the ends of the second and third loops, and the callback must run for
  // both.
  Step(2.0f);
  EXPECT_EQ(callbacks, 3);
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_TRUE(looped->IsComplete());
}

TEST_F(TweenMath, StartedOrNestedTweensCannotJoinASequence) {
  float x = 0;
  auto t = Make(x, 1.0f, 1.0f);
  // One step is enough to start the tween. Append then refuses it with a warning and leaves the
  // sequence empty.
  Step(0.1f);
  eng::LogCapture capture;
  auto seq = Sequence::Create();
  seq->Append(t);
  EXPECT_EQ(seq->EntryCount(), 0u);
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Warning, "[Sequence]"));
}

TEST_F(TweenMath, TweensCreatedByCallbacksStartOnTheNextStep) {
  float x = 0, y = 0;
  std::shared_ptr<Tweener<float>> second;
  auto first = Make(x, 1.0f, 0.1f);
  // The new tween is added while the runner is in the middle of advancing. It must get no part of
  // the 0.2 s step, so y stays 0 and the next 0.5 s bring it to exactly 0.5.
  first->OnComplete([&] {
    second = Make(y, 1.0f, 1.0f);
    second->SetEase(Ease::Linear);
  });
  Step(0.2f);
  ASSERT_TRUE(second);
  EXPECT_FLOAT_EQ(y, 0.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
}

}  // namespace
