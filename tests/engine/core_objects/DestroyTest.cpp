/*
 * Follows objects and components through their destruction and checks which callbacks run and in
 * what order. Components based on Recorder write lines such as "o.OnDestroy" into the fixture's
 * journal; a test acts on the scene, advances frames with Step and compares the lines. Destroy
 * only marks its target, and callbacks and removal come at the end of the next frame, while
 * DestroyImmediate runs the callbacks within the call. Ref handles are used to ask about an object
 * afterwards, since a plain reference would dangle.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"
#include "tests/engine/core_objects/Recorder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class DestroyTest : public EngineFixture {
 protected:
  Journal journal_;
};

// Destroys its own object from inside the named callback.
class SelfDestroyer : public Recorder {
 public:
  SelfDestroyer(Journal& j, std::string when) : Recorder(j), when_(std::move(when)) {}
  void Awake() override { Fire("Awake"); }
  void OnEnable() override { Fire("OnEnable"); }
  void Start() override { Fire("Start"); }
  void Update() override { Fire("Update"); }

 private:
  // The line is written before Destroy is called, so the journal shows the callback ahead of
  // anything the destruction causes. The comparison goes by content, as when_ is a std::string.
  void Fire(const char* what) {
    Note(what);
    if (when_ == what) GetScene().Destroy(GetGameObject());
  }
  std::string when_;
};

TEST_F(DestroyTest, MarkedObjectAnswersDuringTheFrameAndIsGoneAfterIt) {
  eng::GameObject& parent = GetScene().CreateObject("parent");
  eng::GameObject& o = GetScene().CreateObject("o", parent);
  eng::GameObject& child = GetScene().CreateObject("child", o);
  auto& rec = o.AddComponent<Recorder>(journal_);
  child.AddComponent<Recorder>(journal_);
  eng::Ref<eng::GameObject> objectRef(o);
  eng::Ref<Recorder> componentRef(rec);
  eng::Ref<eng::GameObject> childRef(child);
  Step();
  // Drops the lines of the first frame, so only the effects of Destroy are compared.
  journal_.Clear();

  GetScene().Destroy(o);
  GetScene().Destroy(o);  // twice is harmless
  // Meantime: still there, still found, but marked, and no callbacks yet.
  for (auto* ref : {&objectRef, &childRef}) {
    ASSERT_TRUE(*ref);
    EXPECT_TRUE(ref->IsMarkedForDestroy());
    EXPECT_FALSE(ref->IsAlive());
  }
  // Destroying the object marks its components and, as the loop above shows, its children too.
  EXPECT_TRUE(componentRef.IsMarkedForDestroy());
  EXPECT_EQ(parent.GetTransform().ChildCount(), 1);
  EXPECT_EQ(GetScene().FindFirst<Recorder>(), &rec);
  EXPECT_EQ(parent.FindChild("o"), &o);
  EXPECT_THAT(journal_.lines, IsEmpty());

  Step();
  // No more updates; callbacks at the end of the frame, parent first; then empty refs.
  EXPECT_THAT(journal_.lines,
              ElementsAre("o.OnDisable", "child.OnDisable", "o.OnDestroy", "child.OnDestroy"));
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(childRef);
  // The mark is only reported while the object still exists; an empty ref answers false.
  EXPECT_FALSE(objectRef.IsMarkedForDestroy());
  EXPECT_EQ(componentRef.Get(), nullptr);
  EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
  EXPECT_EQ(GetScene().FindFirst<Recorder>(), nullptr);
  // Only parent is left, because o took child with it.
  EXPECT_EQ(GetScene().ObjectCount(), 1);
}

TEST_F(DestroyTest, DestroyingFromInsideOwnCallbacksIsSafe) {
  struct Case {
    const char* when;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // A duplicate singleton destroys itself in Awake: it is never enabled or started.
      {"Awake", {"o.Awake", "o.OnDestroy"}},
      {"OnEnable", {"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnDestroy"}},
      {"Start", {"o.Awake", "o.OnEnable", "o.Start", "o.OnDisable", "o.OnDestroy"}},
      {"Update", {"o.Awake", "o.OnEnable", "o.Start", "o.Update", "o.OnDisable", "o.OnDestroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    journal_.Clear();
    eng::GameObject& o = GetScene().CreateObject("o");
    eng::Ref<eng::GameObject> ref(o);
    // On an active object Awake and OnEnable run inside AddComponent, so in the first two cases
    // the object is already marked when this call returns.
    o.AddComponent<SelfDestroyer>(journal_, c.when);
    // The second frame would reveal any callback that arrives after the destruction.
    StepFrames(2);
    // Removed so that the table need not cover whether LateUpdate still runs in the frame of the
    // destruction.
    std::erase(journal_.lines, "o.LateUpdate");
    EXPECT_THAT(journal_.lines, testing::ElementsAreArray(c.lines));
    EXPECT_FALSE(ref);
  }
}

TEST_F(DestroyTest, DestroyImmediateRunsCallbacksAndDetachesAtOnce) {
  eng::GameObject& parent = GetScene().CreateObject("parent");
  eng::GameObject& o = GetScene().CreateObject("o", parent);
  o.AddComponent<Recorder>(journal_);
  eng::Ref<eng::GameObject> ref(o);
  journal_.Clear();
  GetScene().DestroyImmediate(o);
  EXPECT_THAT(journal_.lines, ElementsAre("o.OnDisable", "o.OnDestroy"));
  EXPECT_FALSE(ref);
  EXPECT_EQ(parent.GetTransform().ChildCount(), 0);

  // From inside its own Update: the frame goes on, the memory is released later.
  class Immediate : public Recorder {
   public:
    using Recorder::Recorder;
    // DestroyImmediate runs OnDisable and OnDestroy before it returns, so "still here" comes after
    // them in the journal. That last Note uses the component, which is why its memory must outlive
    // the call. Afterwards p gets no LateUpdate, while q runs its frame as usual.
    void Update() override {
      Note("Update");
      GetScene().DestroyImmediate(GetGameObject());
      Note("still here");
    }
  };
  eng::GameObject& p = GetScene().CreateObject("p");
  p.AddComponent<Immediate>(journal_);
  GetScene().CreateObject("q").AddComponent<Recorder>(journal_);
  journal_.Clear();
  Step();
  EXPECT_THAT(journal_.lines,
              ElementsAre("p.Start", "q.Start", "p.Update", "p.OnDisable", "p.OnDestroy",
                          "p.still here", "q.Update", "q.LateUpdate"));
}

TEST_F(DestroyTest, DestroyingAComponentLeavesTheRestOfTheObject) {
  eng::GameObject& o = GetScene().CreateObject("o");
  auto& a = o.AddComponent<Recorder>(journal_);
  // Derives from Recorder, so a lookup for Recorder can match either component; the one added
  // first, a, is found while it exists.
  struct Other : Recorder {
    using Recorder::Recorder;
  };
  auto& b = o.AddComponent<Other>(journal_);
  eng::Ref<Recorder> refA(a);
  Step();
  journal_.Clear();
  GetScene().Destroy(a);
  EXPECT_EQ(o.GetComponent<Other>(), &b);
  EXPECT_EQ(o.GetComponent<Recorder>(), &a);  // still visible until the end of the frame
  Step();
  // Both components write under the name "o". The marked a is no longer updated, so the first two
  // lines come from b and the last two from a.
  EXPECT_THAT(journal_.lines,
              ElementsAre("o.Update", "o.LateUpdate", "o.OnDisable", "o.OnDestroy"));
  EXPECT_FALSE(refA);
  EXPECT_EQ(o.GetComponent<Recorder>(), &b);  // Other is a Recorder too
  EXPECT_EQ(o.ComponentCount(), 2);           // transform + b

  // A transform cannot be destroyed alone: the call logs an error and leaves the object unmarked.
  GetScene().Destroy(o.GetTransform());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "goes only with its object"));
  EXPECT_FALSE(o.IsMarkedForDestroy());
}

TEST_F(DestroyTest, OnlyComponentsThatWokeGetOnDestroy) {
  eng::GameObject& sleeping = GetScene().CreateObject("sleeping");
  // Must come before AddComponent, since an active object would wake the component at once. It
  // never wakes, so neither OnDisable nor OnDestroy is due.
  sleeping.SetActive(false);
  sleeping.AddComponent<Recorder>(journal_);
  GetScene().Destroy(sleeping);
  Step();
  EXPECT_THAT(journal_.lines, IsEmpty());
}

TEST_F(DestroyTest, DestroyedObjectsRefuseNewChildrenAndReparenting) {
  eng::GameObject& doomed = GetScene().CreateObject("doomed");
  eng::GameObject& keeper = GetScene().CreateObject("keeper");
  GetScene().Destroy(doomed);
  // The marked parent is refused and the new object becomes a root instead.
  eng::GameObject& orphan = GetScene().CreateObject("orphan", doomed);
  EXPECT_EQ(orphan.GetTransform().Parent(), nullptr);
  // Refused as well, so keeper stays a root.
  keeper.GetTransform().SetParent(&doomed.GetTransform());
  EXPECT_EQ(keeper.GetTransform().Parent(), nullptr);
  Step();
  eng::Ref<eng::GameObject> o(orphan), k(keeper);
  // Had either been attached to doomed, it would have gone with it at the end of the frame.
  EXPECT_TRUE(o.IsAlive());
  EXPECT_TRUE(k.IsAlive());
}

TEST_F(DestroyTest, DestroyInsideOnDestroyIsProcessedTheSameFrame) {
  class Chain : public Recorder {
   public:
    // The next object is not owned and must still exist when OnDestroy runs; null ends the chain.
    Chain(Journal& j, eng::GameObject* next) : Recorder(j), next_(next) {}
    void OnDestroy() override {
      Note("OnDestroy");
      if (next_ != nullptr) GetScene().Destroy(*next_);
    }

   private:
    eng::GameObject* next_;
  };
  eng::GameObject& b = GetScene().CreateObject("b");
  b.AddComponent<Chain>(journal_, nullptr);
  eng::GameObject& a = GetScene().CreateObject("a");
  a.AddComponent<Chain>(journal_, &b);
  eng::Ref<eng::GameObject> refB(b);
  // Marked before its first frame, so a never starts, but it was enabled when the component was
  // added and therefore still gets OnDisable.
  GetScene().Destroy(a);
  journal_.Clear();
  Step();
  // b is updated normally in this frame because it is only marked at its end, from a's OnDestroy.
  // Its update lines are dropped to leave the order of destruction: a finishes completely, then b
  // follows within the same Step.
  std::erase_if(journal_.lines, [](const std::string& l) { return l.find("Update") != l.npos; });
  EXPECT_THAT(journal_.lines,
              ElementsAre("b.Start", "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"));
  EXPECT_FALSE(refB);
}

}  // namespace
