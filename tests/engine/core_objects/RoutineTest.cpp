/*
 * Checks coroutine routines: where in a frame they resume, in what order, and what ends them. A
 * test starts routines on a host component, steps the engine with a chosen frame time and compares
 * the lines that the routines and Update left in a journal. An object whose destructor writes a
 * line shows when a routine's locals are destroyed, which tells a stopped routine from one that
 * merely has not resumed. Tests that compare absolute frame counts drop the fixture's engine and
 * build their own for each case, so that counting begins anew.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "tests/engine/core_objects/Recorder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Writes into the journal when destroyed, to see a routine frame go.
struct Sentinel {
  Journal* journal;
  std::string name;
  // A coroutine's locals live in its frame, so this runs either when the body ends or when a
  // routine suspended at a wait is destroyed.
  ~Sentinel() { journal->Add(name + ".dtor"); }
};

class Host : public eng::Component {
 public:
  explicit Host(Journal& j) : journal(j) {}
  void Update() override { journal.Add("update"); }

  // Writes one numbered line per frame after a first line that needs no frame. Ticker("r", 2)
  // gives r.begin, then r.1, then r.2, r.end and r.dtor together; with 0 steps it finishes without
  // waiting. The name is taken by value because the body reads it after waits, when a caller's
  // temporary would be gone.
  eng::Routine Ticker(std::string name, int steps) {
    // Declared first, so that its line comes after the ".end" line when the body finishes.
    Sentinel s{&journal, name};
    journal.Add(name + ".begin");
    for (int i = 1; i <= steps; ++i) {
      co_await eng::NextFrame{};
      journal.Add(name + "." + std::to_string(i));
    }
    journal.Add(name + ".end");
  }

  Journal& journal;
};

class RoutineTest : public EngineFixture {
 protected:
  Host& MakeHost(const std::string& name = "host") {
    return GetScene().CreateObject(name).AddComponent<Host>(journal_);
  }
  Journal journal_;
};

TEST_F(RoutineTest, FirstSegmentRunsInsideStartThenOneStepPerFrameAfterUpdate) {
  Host& host = MakeHost();
  eng::RoutineHandle h = host.StartRoutine(host.Ticker("r", 2));
  EXPECT_THAT(journal_.lines, ElementsAre("r.begin"));
  EXPECT_TRUE(h.IsRunning());
  Step();
  Step();
  // Nothing is left to wait for after r.2, so the end and the destructor fall into the same frame.
  EXPECT_THAT(journal_.lines,
              ElementsAre("r.begin", "update", "r.1", "update", "r.2", "r.end", "r.dtor"));
  EXPECT_FALSE(h.IsRunning());
  host.StopRoutine(h);  // finished: no-op
  // An empty handle is accepted as well and does nothing.
  host.StopRoutine(eng::RoutineHandle{});
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted) {
  Host& a = MakeHost("a");
  Host& b = MakeHost("b");
  // b starts a routine first although a was created first, so the order of objects would give a
  // different result from the order of starts.
  b.StartRoutine(b.Ticker("first", 1));
  a.StartRoutine(a.Ticker("second", 1));
  b.StartRoutine(b.Ticker("third", 1));
  journal_.Clear();
  Step();
  std::erase(journal_.lines, "update");
  EXPECT_THAT(journal_.lines,
              ElementsAre("first.1", "first.end", "first.dtor", "second.1", "second.end",
                          "second.dtor", "third.1", "third.end", "third.dtor"));
}

TEST_F(RoutineTest, TimedWaitsUseScaledOrUnscaledTimeAndNeverResumeInTheSameFrame) {
  struct Case {
    const char* name;
    std::function<eng::Routine(Journal&)> make;
    float dt;
    int expectedFrame;  // frame count at which the wait ended
  };
  // Builds a factory for a routine that waits and then logs the frame count. The inner lambda is
  // itself a coroutine and reads s through its closure, so the closure must outlive the wait; it
  // does, because it is stored in the table of cases.
  auto scaled = [](float s) {
    return [s](Journal& j) -> eng::Routine {
      co_await eng::WaitForSeconds{s};
      j.Add(std::to_string(eng::Time::FrameCount()));
    };
  };
  auto unscaled = [](float s) {
    return [s](Journal& j) -> eng::Routine {
      co_await eng::WaitForSecondsRealtime{s};
      j.Add(std::to_string(eng::Time::FrameCount()));
    };
  };
  // The expected frame is the wait divided by what its clock gains per frame: 1 s at 1/60 s takes
  // 60 frames, and at 1/3 s takes 3. Waits of zero or less still cost one frame.
  const std::vector<Case> cases = {
      {"1 s scaled at 60 fps", scaled(1.f), 1.f / 60.f, 60},
      {"1 s realtime at 60 fps", unscaled(1.f), 1.f / 60.f, 60},
      // One-second frames: scaled time moves only 1/3 s per frame.
      {"1 s scaled, 1 s frames", scaled(1.f), 1.f, 3},
      {"1 s realtime, 1 s frames", unscaled(1.f), 1.f, 1},
      {"zero waits a frame", scaled(0.f), 1.f / 60.f, 1},
      {"negative waits a frame", unscaled(-5.f), 1.f / 60.f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case a fresh frame count, so that the logged number equals the steps taken since
    // the routine started.
    ResetEngine();
    auto backend = std::make_unique<eng::HeadlessBackend>();
    eng::Engine engine(std::move(backend));
    Journal j;
    auto& host = engine.GetScene().CreateObject("h").AddComponent<eng::Component>();
    host.StartRoutine(c.make(j));
    // The cap keeps a wait that never ends from hanging the test; the journal then stays empty and
    // the match below fails.
    for (int i = 0; i < 200 && j.lines.empty(); ++i) engine.Step(c.dt);
    EXPECT_THAT(j.lines, ElementsAre(std::to_string(c.expectedFrame)));
  }
}

enum class WaitKind { Frame, Scaled, Realtime, Until };
struct WaitStep {
  WaitKind kind;
  // Read for the two timed kinds only.
  float seconds = 0.f;
};

// Logs "<name>.<step>" as each wait ends.
eng::Routine WaitInTurn(Journal& journal, std::string name, std::vector<WaitStep> steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    switch (steps[i].kind) {
      case WaitKind::Frame:
        co_await eng::NextFrame{};
        break;
      case WaitKind::Scaled:
        co_await eng::WaitForSeconds{steps[i].seconds};
        break;
      case WaitKind::Realtime:
        co_await eng::WaitForSecondsRealtime{steps[i].seconds};
        break;
      case WaitKind::Until:
        // The count is captured when the wait begins, so the predicate is false at the first check
        // and true in the next frame. That makes this kind of wait end together with a plain frame
        // wait.
        co_await eng::WaitUntil{
            [begun = eng::Time::FrameCount()] { return eng::Time::FrameCount() > begun; }};
        break;
    }
    journal.Add(name + "." + std::to_string(i));
  }
}

TEST_F(RoutineTest, WaitsOfEveryKindEndingInOneFrameResumeInStartOrder) {
  Host& host = MakeHost();
  // Timed waits are started out of the order of their ends, and each routine changes kind of
  // wait between the two frames.
  const std::vector<std::pair<std::string, std::vector<WaitStep>>> routines = {
      {"a", {{WaitKind::Scaled, 0.2f}, {WaitKind::Frame}}},
      {"b", {{WaitKind::Frame}, {WaitKind::Scaled, 0.1f}}},
      {"c", {{WaitKind::Realtime, 0.1f}, {WaitKind::Until}}},
      {"d", {{WaitKind::Until}, {WaitKind::Realtime, 0.2f}}},
      {"e", {{WaitKind::Scaled, 0.05f}, {WaitKind::Scaled, 0.01f}}},
      {"f", {{WaitKind::Frame}, {WaitKind::Realtime, 0.f}}},
  };
  for (const auto& [name, steps] : routines) host.StartRoutine(WaitInTurn(journal_, name, steps));
  GetEngine().Step(0.25f);
  GetEngine().Step(0.25f);
  GetEngine().Step(0.25f);
  std::erase(journal_.lines, "update");
  EXPECT_THAT(journal_.lines, ElementsAre("a.0", "b.0", "c.0", "d.0", "e.0", "f.0", "a.1", "b.1",
                                          "c.1", "d.1", "e.1", "f.1"));
}

// Each letter starts one routine, in turn: 'F' waits a frame at a time, 'T' a timed wait (scaled
// or realtime by turns, of lengths out of the order of starts) that ends in the second frame.
// Every one of them logs its name when it resumes in that frame.
TEST_F(RoutineTest, TimedWaitsEndingTogetherTakeTheirPlaceAmongFrameWaitsInStartOrder) {
  const std::vector<std::string> patterns = {
      "T", "F", "TF", "FT", "TTF", "FTT", "FTFTF", "TFTFT", "FFTTTFF", "TTTTT", "FFFFF", "TFFFFFFT",
  };
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(pattern);
    journal_.Clear();
    Host& host = MakeHost();
    std::vector<std::string> names;
    for (size_t i = 0; i < pattern.size(); ++i) {
      const std::string name = pattern[i] + std::to_string(i);
      names.push_back(name);
      // Later letters get shorter waits: 0.2 s at index 0, 0.19 s at index 1, down to 0.13 s at
      // index 7 of the longest pattern. All of them outlast the first frame of 1/60 s and end
      // within the second one of 0.25 s.
      const float seconds = 0.2f - 0.01f * static_cast<float>(i);
      const bool realtime = i % 2 == 1;
      // The closure is a temporary that is gone after this statement while the coroutine lives on,
      // so it captures nothing and gets all it needs as parameters, which are kept in the
      // coroutine frame.
      host.StartRoutine(
          [](Journal& j, std::string n, bool timed, float s, bool rt) -> eng::Routine {
            for (;;) {
              if (!timed) {
                co_await eng::NextFrame{};
              } else if (rt) {
                co_await eng::WaitForSecondsRealtime{s};
              } else {
                co_await eng::WaitForSeconds{s};
              }
              j.Add(n);
            }
          }(journal_, name, pattern[i] == 'T', seconds, realtime));
    }
    Step(1.f / 60.f);
    // The frame waits have resumed once and begun again, later than the timed waits still pending.
    // They must keep their place by start order all the same.
    journal_.Clear();
    GetEngine().Step(0.25f);
    std::erase(journal_.lines, "update");
    EXPECT_EQ(journal_.lines, names);
    // The routines loop without end, so destroying their host is what stops them before the next
    // pattern.
    GetScene().DestroyImmediate(host.GetGameObject());
  }
}

// Runs a hook once in the frame whose count is `frame`, from Start, Update or LateUpdate.
class FrameHook : public eng::Component {
 public:
  enum class At { Start, Update, LateUpdate };
  FrameHook(At at, int frame, std::function<void()> hook)
      : at_(at), frame_(frame), hook_(std::move(hook)) {}
  void Start() override { Run(At::Start); }
  void Update() override { Run(At::Update); }
  void LateUpdate() override { Run(At::LateUpdate); }

 private:
  void Run(At at) {
    // The callback, the frame and an unused hook must all match; the member is emptied before the
    // call.
    if (at == at_ && eng::Time::FrameCount() == frame_ && hook_) std::exchange(hook_, nullptr)();
  }
  At at_;
  int frame_;
  std::function<void()> hook_;
};

TEST_F(RoutineTest, ARoutineStartedAnywhereInAFrameFirstResumesInTheNextAfterTheOlderOnes) {
  enum class Where { BetweenFrames, Start, Update, RoutineStep, LateUpdate };
  struct Case {
    const char* name;
    Where where;
    std::vector<std::string> expected;
  };
  // The number after the sign is the frame count. Started between frames 1 and 2, the new routine
  // waits for frame 2. Started inside frame 2, it waits for frame 3, even from Start or Update,
  // which run before that frame's routine step. Where both resume in one frame, the older line
  // comes first.
  const std::vector<Case> cases = {
      {"between frames",
       Where::BetweenFrames,
       {"old@1", "new.begin@1", "old@2", "new@2", "old@3", "new@3", "old@4"}},
      {"in Start",
       Where::Start,
       {"old@1", "new.begin@2", "old@2", "old@3", "new@3", "old@4", "new@4"}},
      {"in Update",
       Where::Update,
       {"old@1", "new.begin@2", "old@2", "old@3", "new@3", "old@4", "new@4"}},
      {"in the routine step",
       Where::RoutineStep,
       {"old@1", "old@2", "new.begin@2", "old@3", "new@3", "old@4", "new@4"}},
      {"in LateUpdate",
       Where::LateUpdate,
       {"old@1", "old@2", "new.begin@2", "old@3", "new@3", "old@4", "new@4"}},
  };
  auto at = [](const char* what) { return what + std::to_string(eng::Time::FrameCount()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    Journal j;
    eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
    eng::GameObject& object = engine.GetScene().CreateObject("host");
    auto& host = object.AddComponent<eng::Component>();
    // Kept as a named local because the coroutine reads j and at through this closure each time it
    // resumes.
    auto ticker = [&j, &at](const char* what, int frames) -> eng::Routine {
      for (int i = 0; i < frames; ++i) {
        co_await eng::NextFrame{};
        j.Add(at(what));
      }
    };
    auto startNew = [&] {
      // This closure is a temporary, so it captures nothing; the references it gets point to
      // locals that last until the end of the pass.
      host.StartRoutine([](Journal& journal, auto& stamp, auto& tick) -> eng::Routine {
        journal.Add(stamp("new.begin@"));
        // The nested routine runs up to its first wait at once, so the two numbered lines come in
        // the next two routine steps.
        co_await tick("new@", 2);
      }(j, at, ticker));
    };
    // The older routine also starts the new one when that happens in the routine step.
    const bool fromStep = c.where == Where::RoutineStep;
    host.StartRoutine([](Journal& journal, auto& stamp, std::function<void()> start,
                         bool fromStep) -> eng::Routine {
      for (int i = 0; i < 4; ++i) {
        co_await eng::NextFrame{};
        journal.Add(stamp("old@"));
        // Starts the new routine while the routine step of frame 2 is itself under way.
        if (fromStep && eng::Time::FrameCount() == 2) start();
      }
    }(j, at, startNew, fromStep));
    // Frame 1 comes first, so that the older routine has resumed once and is waiting again when
    // the new one starts.
    engine.Step(1.f / 60.f);
    if (c.where == Where::BetweenFrames) startNew();
    if (c.where == Where::Start || c.where == Where::Update || c.where == Where::LateUpdate) {
      const auto hookAt = c.where == Where::Start    ? FrameHook::At::Start
                          : c.where == Where::Update ? FrameHook::At::Update
                                                     : FrameHook::At::LateUpdate;
      // Added after frame 1, so its own Start falls into frame 2, the frame the hook waits for.
      object.AddComponent<FrameHook>(hookAt, 2, startNew);
    }
    engine.StepFrames(3);
    EXPECT_EQ(j.lines, c.expected);
  }
}

// Starts a routine from the Update of the first frame.
class UpdateStarter : public eng::Component {
 public:
  explicit UpdateStarter(std::function<eng::Routine()> make) : make_(std::move(make)) {}
  void Update() override {
    // Holds a factory and not a ready routine, so the coroutine is created in this Update. The
    // member is emptied first, which keeps later frames from starting another.
    if (make_) StartRoutine(std::exchange(make_, nullptr)());
  }

 private:
  std::function<eng::Routine()> make_;
};

TEST_F(RoutineTest, ATimedWaitBegunDuringAFrameEndsNoEarlierThanTheNextFrame) {
  struct Case {
    const char* name;
    bool realtime;
    float seconds;
  };
  const std::vector<Case> cases = {
      {"zero scaled", false, 0.f},
      {"zero realtime", true, 0.f},
      {"shorter than the frame", false, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    auto wait = [&j, c](std::string name) -> eng::Routine {
      // Read in the routine's first segment, so the logged difference counts the frames the wait
      // took.
      const int64_t begun = eng::Time::FrameCount();
      if (c.realtime) {
        co_await eng::WaitForSecondsRealtime{c.seconds};
      } else {
        co_await eng::WaitForSeconds{c.seconds};
      }
      j.Add(name + " +" + std::to_string(eng::Time::FrameCount() - begun));
    };
    eng::GameObject& object = GetScene().CreateObject("starter");
    Host& host = object.AddComponent<Host>(j);
    // Begun in an Update, by a routine resumed in the routine step, and by a routine that one
    // resumed there starts.
    object.AddComponent<UpdateStarter>([&] { return wait("update"); });
    auto resumed = [&]() -> eng::Routine {
      co_await eng::NextFrame{};
      host.StartRoutine(wait("started in the step"));
      // A nested wait keeps the place of the routine that awaits it, which here is the oldest one.
      co_await wait("resumed in the step");
    };
    host.StartRoutine(resumed());
    StepFrames(3);
    // Removes the host's own lines, which are exactly "update"; the routine's line "update +1"
    // does not match and stays.
    std::erase(j.lines, "update");
    // The order is that of the starts: the routine started before frame 1, the one from Update in
    // frame 1, then the one started in that frame's routine step. Each waits one frame, however
    // short its time.
    EXPECT_THAT(j.lines,
                ElementsAre("resumed in the step +1", "update +1", "started in the step +1"));
    GetScene().DestroyImmediate(object);
  }
}

TEST_F(RoutineTest, AnEarlierRoutineThatStopsALaterOneDueTheSameFrameKeepsItFromResuming) {
  struct Case {
    const char* name;
    std::function<eng::Routine(Journal&)> victim;
  };
  const std::vector<Case> cases = {
      {"next frame",
       [](Journal& j) -> eng::Routine {
         co_await eng::NextFrame{};
         j.Add("victim");
       }},
      {"scaled",
       [](Journal& j) -> eng::Routine {
         co_await eng::WaitForSeconds{0.1f};
         j.Add("victim");
       }},
      {"realtime",
       [](Journal& j) -> eng::Routine {
         co_await eng::WaitForSecondsRealtime{0.1f};
         j.Add("victim");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host& host = MakeHost();
    // Assigned after the stopper has started. The stopper holds it by reference and reads it only
    // once its own wait is over.
    eng::RoutineHandle victim;
    auto stopper = [&]() -> eng::Routine {
      co_await eng::WaitForSeconds{0.1f};
      journal_.Add("stopper");
      host.StopRoutine(victim);
    };
    // Started first, so it resumes ahead of the victim in the frame where both are due.
    host.StartRoutine(stopper());
    victim = host.StartRoutine(c.victim(journal_));
    journal_.Clear();
    // One step of 0.25 s passes both 0.1 s waits, so the victim is already due when it is stopped.
    GetEngine().Step(0.25f);
    EXPECT_THAT(journal_.lines, ElementsAre("update", "stopper"));
    EXPECT_FALSE(victim.IsRunning());
    GetScene().DestroyImmediate(host.GetGameObject());
  }
}

TEST_F(RoutineTest, PredicateWaitsAreCheckedAtOnceThenEachFrame) {
  Host& host = MakeHost();
  bool flag = false;
  int polls = 0;
  auto routine = [&]() -> eng::Routine {
    // True at the first check, so the routine goes on without suspending: one poll and one line
    // exist before the first frame.
    co_await eng::WaitUntil{[&] {
      ++polls;
      return true;
    }};
    journal_.Add("until-true passed at once");
    // False at the first check, so the call to StartRoutine returns with the routine suspended
    // here.
    co_await eng::WaitUntil{[&] { return flag; }};
    journal_.Add("until");
    co_await eng::WaitWhile{[&] { return flag; }};
    journal_.Add("while");
  };
  host.StartRoutine(routine());
  EXPECT_EQ(polls, 1);
  EXPECT_THAT(journal_.lines, ElementsAre("until-true passed at once"));
  journal_.Clear();
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("update"));
  flag = true;
  Step();
  // The second wait ends in this frame and the third begins in it, with the flag still true, so
  // "while" needs one more frame after the flag is cleared.
  EXPECT_THAT(journal_.lines, ElementsAre("update", "update", "until"));
  flag = false;
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("update", "update", "until", "update", "while"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  Host& host = MakeHost();
  auto parent = [&]() -> eng::Routine {
    journal_.Add("parent.begin");
    // The child's first segment runs inside this expression, so "child.begin" is there before any
    // frame has passed.
    co_await host.Ticker("child", 2);
    journal_.Add("parent.after-child");
    // A child without steps finishes without waiting, so the parent reaches its end in the same
    // frame.
    co_await host.Ticker("instant", 0);
    journal_.Add("parent.end");
  };
  host.StartRoutine(parent());
  EXPECT_THAT(journal_.lines, ElementsAre("parent.begin", "child.begin"));
  Step();
  Step();
  std::erase(journal_.lines, "update");
  EXPECT_THAT(journal_.lines,
              ElementsAre("parent.begin", "child.begin", "child.1", "child.2", "child.end",
                          "child.dtor", "parent.after-child", "instant.begin", "instant.end",
                          "instant.dtor", "parent.end"));
}

TEST_F(RoutineTest, StopRules) {
  struct Case {
    const char* name;
    std::function<void(RoutineTest&, Host& host, Host& other, const eng::RoutineHandle&)> act;
    // Whether the routine must be over by the time the action returns.
    bool stops;
  };
  // What counts is the component the routine was started on. A handle can be stopped through
  // another component, but StopAllRoutines leaves routines of others alone. Disabling the
  // component lets the routine run on, while deactivating its object or the parent ends it.
  const std::vector<Case> cases = {
      {"StopRoutine",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle& r) { h.StopRoutine(r); }, true},
      {"StopRoutine from another component",
       [](RoutineTest&, Host&, Host& o, const eng::RoutineHandle& r) { o.StopRoutine(r); }, true},
      {"StopAllRoutines",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle&) { h.StopAllRoutines(); }, true},
      {"StopAllRoutines of another component",
       [](RoutineTest&, Host&, Host& o, const eng::RoutineHandle&) { o.StopAllRoutines(); }, false},
      {"object deactivated",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle&) {
         h.GetGameObject().SetActive(false);
       },
       true},
      {"parent deactivated",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle&) {
         h.GetTransform().Parent()->GetGameObject().SetActive(false);
       },
       true},
      {"component disabled",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle&) { h.SetEnabled(false); }, false},
      {"component destroyed",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle&) { h.GetScene().Destroy(h); },
       true},
      {"object destroyed",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle&) {
         h.GetScene().Destroy(h.GetGameObject());
       },
       true},
      {"object destroyed at once",
       [](RoutineTest&, Host& h, Host&, const eng::RoutineHandle&) {
         h.GetScene().DestroyImmediate(h.GetGameObject());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::GameObject& parent = GetScene().CreateObject("parent");
    Host& host = GetScene().CreateObject("host", parent).AddComponent<Host>(journal_);
    Host& other = GetScene().CreateObject("other").AddComponent<Host>(journal_);
    eng::RoutineHandle r = host.StartRoutine(host.Ticker("r", 1000));
    // Takes the routine past r.1, so it is suspended in a wait when the action comes and r.2 is
    // the next line it could write.
    Step();
    journal_.Clear();
    c.act(*this, host, other, r);
    // A stopped routine's frame is destroyed at once: its locals' destructors have run.
    EXPECT_EQ(!journal_.lines.empty() && journal_.lines.back() == "r.dtor", c.stops);
    EXPECT_EQ(r.IsRunning(), !c.stops);
    journal_.Clear();
    Step();
    // With the component disabled the host no longer updates, but its routine still writes r.2.
    EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "r.2"), c.stops ? 0 : 1);
    // The host may be gone by now, so its reference is not used; destroying the parent takes a
    // surviving host with it.
    GetScene().DestroyImmediate(parent);
    GetScene().DestroyImmediate(other.GetGameObject());
  }
}

TEST_F(RoutineTest, StoppedRoutineStaysStoppedAfterReactivation) {
  Host& host = MakeHost();
  eng::RoutineHandle r = host.StartRoutine(host.Ticker("r", 10));
  // The routine ends here, and switching the object on again does not bring it back, so not even
  // r.1 is written.
  host.GetGameObject().SetActive(false);
  host.GetGameObject().SetActive(true);
  StepFrames(3);
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "r.1"), 0);
}

TEST_F(RoutineTest, StoppingItselfEndsAtTheNextWaitWithoutResuming) {
  Host& host = MakeHost();
  // Empty while the first segment runs, since StartRoutine has not returned yet. The routine reads
  // it only after its first wait, when it has been assigned.
  eng::RoutineHandle self;
  auto routine = [&]() -> eng::Routine {
    Sentinel s{&journal_, "self"};
    co_await eng::NextFrame{};
    // A coroutine that is running cannot have its frame destroyed, so the stop takes effect at the
    // next wait: the line below is still written, then the locals go.
    host.StopRoutine(self);
    journal_.Add("after stop");
    co_await eng::NextFrame{};
    journal_.Add("never");
  };
  self = host.StartRoutine(routine());
  journal_.Clear();
  StepFrames(3);
  std::erase(journal_.lines, "update");
  EXPECT_THAT(journal_.lines, ElementsAre("after stop", "self.dtor"));
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, StopAllFromInsideANestedRoutine) {
  Host& host = MakeHost();
  auto inner = [&]() -> eng::Routine {
    Sentinel s{&journal_, "inner"};
    co_await eng::NextFrame{};
    // Called while the outer routine is suspended in its wait for this one. Both end at the next
    // wait, the inner frame first and then the outer, and neither runs further.
    host.StopAllRoutines();
    co_await eng::NextFrame{};
    journal_.Add("inner never");
  };
  auto outer = [&]() -> eng::Routine {
    Sentinel s{&journal_, "outer"};
    co_await inner();
    journal_.Add("outer never");
  };
  host.StartRoutine(outer());
  StepFrames(3);
  std::erase(journal_.lines, "update");
  EXPECT_THAT(journal_.lines, ElementsAre("inner.dtor", "outer.dtor"));
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnHost) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    journal_.Clear();
    eng::GameObject& toast = GetScene().CreateObject("toast");
    auto& rec = toast.AddComponent<Recorder>(journal_);
    Host& host = toast.AddComponent<Host>(journal_);
    // Lets the test see that the host is gone without touching the reference to it.
    eng::Ref<Host> ref(host);
    // The journal is captured on its own because the last line is written after an immediate
    // destroy, when reading it through the host would touch a destroyed component.
    auto routine = [&journal = journal_, immediate, &host]() -> eng::Routine {
      Sentinel s{&journal, "fade"};
      co_await eng::NextFrame{};
      if (immediate) {
        host.GetScene().DestroyImmediate(host.GetGameObject());
      } else {
        host.GetScene().Destroy(host.GetGameObject());
      }
      journal.Add("after destroy");
    };
    host.StartRoutine(routine());
    (void)rec;
    // Two frames also cover the deferred case, where the host goes at the end of the first.
    StepFrames(2);
    EXPECT_FALSE(ref);
    // The body runs on past the destruction to its next line, and each count of one shows that
    // neither the locals nor the component are torn down twice.
    EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "after destroy"), 1);
    EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "fade.dtor"), 1);
    EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "toast.OnDestroy"), 1);
  }
}

TEST_F(RoutineTest, RoutineStartedOnAnotherHostStopsWithThatHost) {
  Host& caller = MakeHost("caller");
  Host& target = MakeHost("target");
  // The body belongs to caller but the routine is registered on target, so the target's state
  // decides its life. caller must still exist, because the body uses its journal.
  eng::RoutineHandle r = target.StartRoutine(caller.Ticker("dot", 100));
  Step();
  caller.GetGameObject().SetActive(false);
  EXPECT_TRUE(r.IsRunning());
  target.GetGameObject().SetActive(false);
  EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, StartRoutineIsRefusedOnAnInactiveOrDoomedHost) {
  Host& host = MakeHost();
  host.GetGameObject().SetActive(false);
  eng::RoutineHandle r = host.StartRoutine(host.Ticker("r", 1));
  EXPECT_FALSE(r.IsRunning());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "StartRoutine refused: Host on 'host'"));
  host.GetGameObject().SetActive(true);
  // Marks the component only, so the reference is still valid for the call below, which must be
  // refused because of the mark.
  GetScene().Destroy(host);
  EXPECT_FALSE(host.StartRoutine(host.Ticker("r", 1)).IsRunning());
  // A refused routine does not even run its first segment: there is no "r.begin", and no
  // destructor line because the local was never made.
  EXPECT_THAT(journal_.lines, IsEmpty());
}

TEST_F(RoutineTest, ExceptionInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
  Host& host = MakeHost();
  auto bad = [&]() -> eng::Routine {
    Sentinel s{&journal_, "bad"};
    co_await eng::NextFrame{};
    throw std::runtime_error("kaput");
  };
  auto badInner = [&]() -> eng::Routine {
    // The child's exception comes out of this wait, so the parent ends here too and its next line
    // is not reached.
    co_await bad();
    journal_.Add("outer never");
  };
  auto badPredicate = [&]() -> eng::Routine {
    co_await eng::NextFrame{};
    // This throws when the predicate is checked and not in the body's own code, and must be
    // handled the same way.
    co_await eng::WaitUntil{[]() -> bool { throw std::runtime_error("bad predicate"); }};
  };
  // Five steps outlast the three frames below, so this routine must still be running after its two
  // neighbours on the same host have failed.
  eng::RoutineHandle good = host.StartRoutine(host.Ticker("good", 5));
  host.StartRoutine(badInner());
  host.StartRoutine(badPredicate());
  StepFrames(3);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "Exception in routine of Host on 'host': kaput"));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "bad predicate"));
  EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "bad.dtor"), 1);
  EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "outer never"), 0);
  EXPECT_TRUE(good.IsRunning());
  EXPECT_EQ(std::count(journal_.lines.begin(), journal_.lines.end(), "good.3"), 1);
}

class CountdownWait : public eng::PolledWait {
 public:
  explicit CountdownWait(int& n) : n_(n) {}
  // Counts down once per check and is ready when the count reaches zero: from 3 it answers no, no,
  // yes. The counter belongs to the test, so the number of checks can be read from outside.
  bool Ready() override { return --n_ <= 0; }

 private:
  int& n_;
};

TEST_F(RoutineTest, CustomPolledWaitIsAskedAtOnceThenOncePerFrame) {
  Host& host = MakeHost();
  int remaining = 3;
  auto routine = [&]() -> eng::Routine {
    co_await CountdownWait(remaining);
    journal_.Add("released");
  };
  host.StartRoutine(routine());
  // Asked once inside StartRoutine, which takes 3 to 2 before any frame has run.
  EXPECT_EQ(remaining, 2);
  Step();
  EXPECT_EQ(remaining, 1);
  EXPECT_THAT(journal_.lines, ElementsAre("update"));
  // The third check reaches zero, and the routine goes on in that same frame.
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("update", "update", "released"));
}

TEST_F(RoutineTest, ActiveRoutinesAreStoppedWhenTheEngineGoes) {
  Host& host = MakeHost();
  host.StartRoutine(host.Ticker("r", 100));
  // The host goes with the engine, so only the journal, which the test owns, may be read after
  // this.
  ResetEngine();
  EXPECT_EQ(journal_.lines.back(), "r.dtor");
}

}  // namespace
