/*
 * Checks when component callbacks run and in what order, by letting components write lines into a
 * shared journal and matching those lines after each action. A test builds objects in the
 * fixture's scene, clears the journal to drop lines left by the setup, then steps the engine and
 * compares the exact sequence. Local subclasses of the recording component add a hook, a throw or
 * a routine at a chosen callback, so that one component can change another in the middle of a
 * frame. Tests that loop over cases destroy their objects at the end of each pass, because the
 * passes share one scene and one journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"
#include "tests/engine/core_objects/Recorder.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

class LifecycleTest : public EngineFixture {
 protected:
  // Recorders keep a reference to this, so lines from different objects land here in the order in
  // which they happen.
  Journal journal_;
};

TEST_F(LifecycleTest, AddComponentWakesInsideTheCallOnlyOnActiveObjects) {
  struct Case {
    bool objectActive;
    std::vector<std::string> insideAdd;
    std::vector<std::string> afterActivation;
    std::vector<std::string> nextFrame;
  };
  // On an active object both lines land inside AddComponent and the later activation adds none. On
  // an inactive one the same two lines move to the activation. Start waits for the next frame in
  // both cases.
  const std::vector<Case> cases = {
      {true, {"o.Awake", "o.OnEnable"}, {}, {"o.Start", "o.Update", "o.LateUpdate"}},
      {false, {}, {"o.Awake", "o.OnEnable"}, {"o.Start", "o.Update", "o.LateUpdate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectActive ? "active object" : "inactive object");
    // The DestroyImmediate that ends the previous pass writes lines too, and they must not count
    // here.
    journal_.Clear();
    eng::GameObject& o = GetScene().CreateObject("o");
    o.SetActive(c.objectActive);
    o.AddComponent<Recorder>(journal_);
    EXPECT_THAT(journal_.lines, ElementsAreArray(c.insideAdd));
    journal_.Clear();
    // For the active case this repeats the current state, so it must write nothing.
    o.SetActive(true);
    EXPECT_THAT(journal_.lines, ElementsAreArray(c.afterActivation));
    journal_.Clear();
    Step();
    EXPECT_THAT(journal_.lines, ElementsAreArray(c.nextFrame));
    GetScene().DestroyImmediate(o);
  }
}

TEST_F(LifecycleTest, SubtreeActivationHonoursEachChildsOwnFlag) {
  // root > a > a1, root > b (own flag off) > b1
  eng::Scene& scene = GetScene();
  eng::GameObject& root = scene.CreateObject("root");
  // Switched off before the children exist, so that the whole tree stays asleep while recorders
  // are added to it.
  root.SetActive(false);
  eng::GameObject& a = scene.CreateObject("a", root);
  eng::GameObject& a1 = scene.CreateObject("a1", a);
  eng::GameObject& b = scene.CreateObject("b", root);
  b.SetActive(false);
  eng::GameObject& b1 = scene.CreateObject("b1", b);
  for (eng::GameObject* o : {&root, &a, &a1, &b, &b1}) o->AddComponent<Recorder>(journal_);
  EXPECT_THAT(journal_.lines, IsEmpty());

  root.SetActive(true);
  // Waking goes parent first and child by child, and is complete before the first OnEnable. b and
  // b1 are left out because b's own flag is off.
  EXPECT_THAT(journal_.lines, ElementsAre("root.Awake", "a.Awake", "a1.Awake", "root.OnEnable",
                                          "a.OnEnable", "a1.OnEnable"));
  EXPECT_FALSE(b.ActiveInHierarchy());
  EXPECT_FALSE(b1.ActiveInHierarchy());

  journal_.Clear();
  // b1's own flag was on all along, so switching b alone wakes both of them.
  b.SetActive(true);
  EXPECT_THAT(journal_.lines, ElementsAre("b.Awake", "b1.Awake", "b.OnEnable", "b1.OnEnable"));

  journal_.Clear();
  a.SetActive(false);
  EXPECT_THAT(journal_.lines, ElementsAre("a.OnDisable", "a1.OnDisable"));
  // The own flag is untouched by an ancestor; ActiveInHierarchy is what turns false when one of
  // the ancestors is off.
  EXPECT_TRUE(a1.ActiveSelf());
  EXPECT_FALSE(a1.ActiveInHierarchy());

  // Re-activation enables again but never wakes twice.
  journal_.Clear();
  a.SetActive(true);
  EXPECT_THAT(journal_.lines, ElementsAre("a.OnEnable", "a1.OnEnable"));

  journal_.Clear();
  root.SetActive(false);
  EXPECT_THAT(journal_.lines, ElementsAre("root.OnDisable", "a.OnDisable", "a1.OnDisable",
                                          "b.OnDisable", "b1.OnDisable"));
  journal_.Clear();
  // Setting the same value again is no change, so no callback may run.
  root.SetActive(false);
  EXPECT_THAT(journal_.lines, IsEmpty());
}

TEST_F(LifecycleTest, EnabledFlagDrivesEnableAndDisableButNotAwake) {
  eng::GameObject& o = GetScene().CreateObject("o");
  auto& r = o.AddComponent<Recorder>(journal_);
  journal_.Clear();
  r.SetEnabled(false);
  // The repeated call must not add a second OnDisable.
  r.SetEnabled(false);
  EXPECT_THAT(journal_.lines, ElementsAre("o.OnDisable"));
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("o.OnDisable"));  // no Start while disabled

  journal_.Clear();
  // Start was still owed, so it comes in the first frame after enabling and ahead of that frame's
  // Update.
  r.SetEnabled(true);
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"));

  // A disabled component on an inactive object stays asleep until activation.
  journal_.Clear();
  eng::GameObject& p = GetScene().CreateObject("p");
  p.SetActive(false);
  auto& q = p.AddComponent<Recorder>(journal_);
  q.SetEnabled(false);
  p.SetActive(true);
  // Activation wakes the component even though it is disabled, but the enabled flag still holds
  // OnEnable back.
  EXPECT_THAT(journal_.lines, ElementsAre("p.Awake"));
}

TEST_F(LifecycleTest, SceneBuildWakesAllInExecutionOrderThenEnablesAll) {
  // Waking is put off until the callback returns, then goes by execution order: -200, -190, 0, 0,
  // 100. Equal orders keep the order of creation, so plain1 comes before plain2. The object "off"
  // has the lowest order, -300, but is inactive when the build ends and so writes nothing.
  GetScene().Build([&](eng::Scene& scene) {
    scene.CreateObject("late").AddComponent<Recorder>(journal_, 100);
    scene.CreateObject("first").AddComponent<Recorder>(journal_, -200);
    scene.CreateObject("plain1").AddComponent<Recorder>(journal_);
    scene.CreateObject("second").AddComponent<Recorder>(journal_, -190);
    scene.CreateObject("plain2").AddComponent<Recorder>(journal_);
    eng::GameObject& off = scene.CreateObject("off");
    off.AddComponent<Recorder>(journal_, -300);
    off.SetActive(false);
    EXPECT_THAT(journal_.lines, IsEmpty());  // nothing wakes while building
  });
  EXPECT_THAT(journal_.lines,
              ElementsAre("first.Awake", "second.Awake", "plain1.Awake", "plain2.Awake",
                          "late.Awake", "first.OnEnable", "second.OnEnable", "plain1.OnEnable",
                          "plain2.OnEnable", "late.OnEnable"));
  journal_.Clear();
  // One callback goes through all five components before the next callback begins with the first
  // of them again.
  Step();
  EXPECT_THAT(journal_.lines,
              ElementsAre("first.Start", "second.Start", "plain1.Start", "plain2.Start",
                          "late.Start", "first.Update", "second.Update", "plain1.Update",
                          "plain2.Update", "late.Update", "first.LateUpdate", "second.LateUpdate",
                          "plain1.LateUpdate", "plain2.LateUpdate", "late.LateUpdate"));
}

// Runs a hook at one callback, then records like Recorder.
class Hooked : public Recorder {
 public:
  Hooked(Journal& j, std::string when, std::function<void(Hooked&)> hook)
      : Recorder(j), when_(std::move(when)), hook_(std::move(hook)) {}
  void Awake() override { Fire("Awake"); }
  void Start() override { Fire("Start"); }
  void Update() override { Fire("Update"); }

 private:
  // Notes the callback before running the hook, so lines caused by the hook follow it in the
  // journal. Update comes back each frame, hence the hook is taken out of the member before the
  // call and runs at most once.
  void Fire(const char* what) {
    Note(what);
    if (when_ == what && hook_) {
      auto hook = std::move(hook_);
      // A moved-from std::function is in an unspecified state, so it has to be emptied explicitly
      // for the test above to be false next time.
      hook_ = nullptr;
      hook(*this);
    }
  }
  std::string when_;
  std::function<void(Hooked&)> hook_;
};

TEST_F(LifecycleTest, StartRunsAtTheStartStepOfTheFirstActiveFrame) {
  struct Case {
    const char* addedDuring;
    std::vector<std::string> firstFrame;
    std::vector<std::string> secondFrame;
  };
  // "n" is added by "host" during the named callback of frame 1.
  const std::vector<Case> cases = {
      {"Start",
       {"host.Start", "n.Awake", "n.OnEnable", "n.Start", "host.Update", "n.Update"},
       {"host.Update", "n.Update"}},
      {"Update",
       {"host.Start", "host.Update", "n.Awake", "n.OnEnable"},
       {"n.Start", "host.Update", "n.Update"}},
  };
  // Added in host.Start, n joins the start step still under way and gets both Start and Update in
  // frame 1. Added in host.Update, it wakes at once but misses that frame's Update, and its Start
  // opens frame 2 ahead of host.Update.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addedDuring);
    Journal& j = journal_;
    eng::GameObject& host = GetScene().CreateObject("host");
    eng::GameObject& n = GetScene().CreateObject("n");
    host.AddComponent<Hooked>(j, c.addedDuring, [&](Hooked&) {
      struct Plain : Recorder {
        using Recorder::Recorder;
        void LateUpdate() override {}
      };
      n.AddComponent<Plain>(j);
    });
    j.Clear();
    Step();
    // host still records LateUpdate, which says nothing about when Start runs, so those lines are
    // dropped before the match.
    std::erase_if(j.lines, [](const std::string& l) { return l.ends_with("LateUpdate"); });
    EXPECT_THAT(j.lines, ElementsAreArray(c.firstFrame));
    j.Clear();
    Step();
    std::erase_if(j.lines, [](const std::string& l) { return l.ends_with("LateUpdate"); });
    EXPECT_THAT(j.lines, ElementsAreArray(c.secondFrame));
    GetScene().DestroyImmediate(host);
    GetScene().DestroyImmediate(n);
  }
}

TEST_F(LifecycleTest, StartWaitsWhileInactiveAndNeverRunsWhenMarkedForDestroy) {
  eng::GameObject& waiting = GetScene().CreateObject("waiting");
  waiting.AddComponent<Recorder>(journal_);
  waiting.SetActive(false);
  eng::GameObject& doomed = GetScene().CreateObject("doomed");
  doomed.AddComponent<Recorder>(journal_);
  // This only marks the object: its OnDisable and OnDestroy come during the next Step. The mark
  // alone is enough to keep the pending Start, and with it Update, from running.
  GetScene().Destroy(doomed);
  journal_.Clear();
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("doomed.OnDisable", "doomed.OnDestroy"));
  journal_.Clear();
  // The component woke when it was added to a then active object, so activation gives OnEnable
  // without a second Awake, and the Start held back until now follows in the frame.
  waiting.SetActive(true);
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("waiting.OnEnable", "waiting.Start", "waiting.Update",
                                          "waiting.LateUpdate"));
}

class Thrower : public eng::Component {
 public:
  explicit Thrower(std::string where) : where_(std::move(where)) {}
  void Awake() override { Maybe("Awake"); }
  void Start() override { Maybe("Start"); }
  void Update() override {
    // Counted before the possible throw, so an Update that fails is still seen as having been
    // called.
    ++updates;
    Maybe("Update");
  }
  int updates = 0;

 private:
  void Maybe(const char* what) {
    // The text ends up as the tail of the expected log line, for example "Thrower.Start on 'bad':
    // boom in Start".
    if (where_ == what) throw std::runtime_error(std::string("boom in ") + what);
  }
  std::string where_;
};

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedWithTheClassAndTheFrameGoesOn) {
  for (const char* where : {"Awake", "Start", "Update"}) {
    SCOPED_TRACE(where);
    log_.Clear();
    eng::GameObject& bad = GetScene().CreateObject("bad");
    // In the Awake case the throw happens inside this call, which must still return a usable
    // component.
    auto& thrower = bad.AddComponent<Thrower>(where);
    eng::GameObject& good = GetScene().CreateObject("good");
    auto& after = good.AddComponent<Recorder>(journal_);
    journal_.Clear();
    Step();
    Step();
    EXPECT_TRUE(log_.Contains(eng::LogLevel::Error,
                              std::string("Thrower.") + where + " on 'bad': boom in " + where));
    // Two steps give two updates in each case, also when Update itself throws both times: a failed
    // callback does not switch the component off.
    EXPECT_EQ(thrower.updates, 2);  // later callbacks still run
    // good was created after bad, so its full record shows that the exception did not cut short
    // the pass over later components.
    EXPECT_THAT(journal_.lines, ElementsAre("good.Start", "good.Update", "good.LateUpdate",
                                            "good.Update", "good.LateUpdate"));
    (void)after;
    GetScene().DestroyImmediate(bad);
    GetScene().DestroyImmediate(good);
  }
}

TEST_F(LifecycleTest, AnEarlierUpdateDecidesWhetherALaterComponentUpdatesThatFrame) {
  enum class Act { Disable, Deactivate, Destroy, Enable };
  struct Case {
    Act act;
    std::vector<std::string> frame;
  };
  // Disabling and deactivating write OnDisable inside a's Update and take b out of the rest of the
  // frame. Destroying takes b out just as early, but its lines come after a.LateUpdate. A
  // component enabled here joins the same frame, because its turn has not come yet.
  const std::vector<Case> cases = {
      {Act::Disable, {"a.Update", "b.OnDisable", "a.LateUpdate"}},
      {Act::Deactivate, {"a.Update", "b.OnDisable", "a.LateUpdate"}},
      {Act::Destroy, {"a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"}},
      {Act::Enable, {"a.Update", "b.OnEnable", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
  };
  struct Actor : Recorder {
    Actor(Journal& j, std::function<void()> act) : Recorder(j), act_(std::move(act)) {}
    void Update() override {
      Note("Update");
      // The member is emptied before the call, so the action happens in one frame only.
      if (act_) std::exchange(act_, nullptr)();
    }
    std::function<void()> act_;
  };
  for (const Case& c : cases) {
    // Created first, so the actor updates first.
    eng::GameObject& a = GetScene().CreateObject("a");
    // The action needs b, which does not exist yet, and the warm-up frame below must run without
    // it, so it is filled in later.
    Actor& actor = a.AddComponent<Actor>(journal_, nullptr);
    eng::GameObject& b = GetScene().CreateObject("b");
    Recorder& later = b.AddComponent<Recorder>(journal_);
    // Gets both Starts out of the way, which leaves just the lines of a running frame to compare.
    Step();
    // Done before the journal is cleared, so this OnDisable is not part of the expected frame.
    if (c.act == Act::Enable) later.SetEnabled(false);
    actor.act_ = [&] {
      switch (c.act) {
        case Act::Disable:
          later.SetEnabled(false);
          break;
        case Act::Deactivate:
          b.SetActive(false);
          break;
        case Act::Destroy:
          GetScene().Destroy(b);
          break;
        case Act::Enable:
          later.SetEnabled(true);
          break;
      }
    };
    journal_.Clear();
    Step();
    EXPECT_THAT(journal_.lines, ElementsAreArray(c.frame)) << int(c.act);
    // In the Destroy case the step has already destroyed b, so the reference must not be used
    // again.
    if (c.act != Act::Destroy) GetScene().DestroyImmediate(b);
    GetScene().DestroyImmediate(a);
  }
}

TEST_F(LifecycleTest, FrameRunsItsStepsInOrder) {
  Journal& j = journal_;
  eng::Engine& engine = GetEngine();
  // Registered in a scrambled order, to show that the phase decides when a system runs and not the
  // order of registration.
  for (auto [phase, name] :
       std::vector<std::pair<eng::FramePhase, const char*>>{{eng::FramePhase::Draw, "draw"},
                                                            {eng::FramePhase::Input, "input"},
                                                            {eng::FramePhase::Layout, "layout"},
                                                            {eng::FramePhase::UIEvents, "ui"},
                                                            {eng::FramePhase::Tweens, "tweens"},
                                                            {eng::FramePhase::WorldTaps, "taps"}})
    engine.AddSystem(phase, [&j, name = std::string(name)] { j.Add(name); });

  struct Stepper : Recorder {
    using Recorder::Recorder;
    void Start() override {
      Note("Start");
      StartRoutine(Loop());
      // The routine has begun by now, but marking the object keeps it from resuming: the expected
      // frame holds a single "routine" line, which comes from Looper.
      GetScene().Destroy(GetGameObject());
    }
    eng::Routine Loop() {
      for (;;) {
        co_await eng::NextFrame{};
        journal_.Add("routine");
      }
    }
  };
  eng::GameObject& o = GetScene().CreateObject("o");
  struct Plain : Recorder {
    using Recorder::Recorder;
  };
  o.AddComponent<Plain>(j);
  GetScene().CreateObject("d").AddComponent<Stepper>(j);
  struct Looper : Recorder {
    using Recorder::Recorder;
    // Begun in Awake, inside AddComponent, so the routine is already waiting when the measured
    // frame starts.
    void Awake() override { StartRoutine(Loop()); }
    eng::Routine Loop() {
      for (;;) {
        co_await eng::NextFrame{};
        journal_.Add("routine");
      }
    }
  };
  // Added after the component on d, so the Starts read o, d, o: they follow the order in which the
  // components were added, not the object they sit on.
  o.AddComponent<Looper>(j);
  j.Clear();
  Step();
  // d gets Start but neither Update nor LateUpdate, and is torn down after the last LateUpdate and
  // before layout and draw.
  EXPECT_THAT(j.lines, ElementsAre("input", "ui", "taps", "o.Start", "d.Start", "o.Start",
                                   "o.Update", "o.Update", "routine", "tweens", "o.LateUpdate",
                                   "o.LateUpdate", "d.OnDisable", "d.OnDestroy", "layout", "draw"));
  EXPECT_EQ(Backend().PresentCount(), 1);
}

}  // namespace

namespace {

class PrivateUpdater : public eng::Component {
 public:
  int updates = 0;
  int lateUpdates = 0;

 private:
  // Access is checked on the static type, so a virtual call made through the base class reaches
  // this private override.
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

// Declares no callback of its own; the overrides must be found one level up.
class InheritsUpdate : public PrivateUpdater {};

TEST_F(LifecycleTest, InARowOfOneClassEachComponentIsLookedAtWhenItsTurnComes) {
  // Five components of one class made one after another update one after another; the first
  // changes three of the others in its Update and the fourth throws.
  struct Row : Recorder {
    using Recorder::Recorder;
    void Update() override {
      Note("Update");
      if (act) std::exchange(act, nullptr)();
      // Thrown after the line is noted, so r3.Update is in the journal even though the call fails.
      if (throws) throw std::runtime_error("row broke");
    }
    std::function<void()> act;
    bool throws = false;
  };
  std::vector<Row*> row;
  for (const char* name : {"r0", "r1", "r2", "r3", "r4"})
    row.push_back(&GetScene().CreateObject(name).AddComponent<Row>(journal_));
  Step();
  // r3 begins the frame disabled and is switched on by r0, while r1 and r2 begin it enabled and
  // are taken out. A list of who updates that was fixed at the start of the frame would get all
  // three wrong.
  row[3]->SetEnabled(false);
  row[3]->throws = true;
  row[0]->act = [&] {
    row[1]->SetEnabled(false);
    GetScene().Destroy(row[2]->GetGameObject());
    row[3]->SetEnabled(true);
  };
  journal_.Clear();
  Step();
  // The throw in r3 costs neither r4 its Update nor r3 its own LateUpdate. r2 stays silent until
  // the end of the frame.
  EXPECT_THAT(journal_.lines, ElementsAre("r0.Update", "r1.OnDisable", "r3.OnEnable", "r3.Update",
                                          "r4.Update", "r0.LateUpdate", "r3.LateUpdate",
                                          "r4.LateUpdate", "r2.OnDisable", "r2.OnDestroy"));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "Row.Update on 'r3': row broke"));
}

TEST_F(LifecycleTest, UpdatesReachOverridesWhateverTheirAccessOrDepth) {
  auto& direct = GetScene().CreateObject("a").AddComponent<PrivateUpdater>();
  auto& inherited = GetScene().CreateObject("b").AddComponent<InheritsUpdate>();
  StepFrames(2);
  // Two frames give two calls, so the first frame after creation already counts.
  EXPECT_EQ(direct.updates, 2);
  EXPECT_EQ(direct.lateUpdates, 2);
  EXPECT_EQ(inherited.updates, 2);
  EXPECT_EQ(inherited.lateUpdates, 2);
}

}  // namespace
