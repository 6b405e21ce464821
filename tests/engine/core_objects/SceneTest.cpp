/*
 * Exercises scene objects, components and transforms through the public engine API: type queries,
 * lifetime, singletons, loading, hierarchy order and placement. The tests run on a fixture that
 * supplies the scene and a Step() that runs a frame. Where callback order matters, components
 * write lines into the fixture's journal, and the test compares the whole list, so a missing or
 * extra callback fails as surely as a wrong order. Deferred destruction is checked on both sides
 * of a Step(), because an object destroyed that way is still present until the frame ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"
#include "tests/engine/core_objects/Recorder.h"

using ::testing::ElementsAre;

namespace game_like {
class Panel : public eng::Component {};
class ResultPanel : public Panel {};
}  // namespace game_like

namespace {

using game_like::Panel;
using game_like::ResultPanel;

class SceneTest : public EngineFixture {
 protected:
  Journal journal_;
};

// The tree is root with children hidden (inactive) and shown, and deep sits under hidden. Queries
// without the true argument see only shown, while those with it also see deep, which comes first
// because hidden was created before shown.
TEST_F(SceneTest, TypeQueriesMatchSubclassesAndHonourInactiveObjects) {
  eng::Scene& scene = GetScene();
  eng::GameObject& root = scene.CreateObject("root");
  eng::GameObject& hidden = scene.CreateObject("hidden", root);
  hidden.SetActive(false);
  auto& deep = scene.CreateObject("deep", hidden).AddComponent<ResultPanel>();
  auto& shown = scene.CreateObject("shown", root).AddComponent<Panel>();

  EXPECT_EQ(root.GetComponent<Panel>(), nullptr);
  EXPECT_EQ(deep.GetGameObject().GetComponent<Panel>(), &deep);  // subclass matches
  EXPECT_EQ(shown.GetGameObject().GetComponent<ResultPanel>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Panel>(), &shown);
  EXPECT_EQ(root.GetComponentInChildren<Panel>(true), &deep);  // hierarchy order
  EXPECT_THAT(root.GetComponentsInChildren<Panel>(), ElementsAre(&shown));
  EXPECT_THAT(root.GetComponentsInChildren<Panel>(true), ElementsAre(&deep, &shown));
  EXPECT_EQ(scene.FindFirst<ResultPanel>(), nullptr);
  EXPECT_EQ(scene.FindFirst<ResultPanel>(true), &deep);
  EXPECT_THAT(scene.FindAll<Panel>(true), ElementsAre(&deep, &shown));

  // Added only now, because a Panel on root earlier would have changed the expected null on root
  // itself. The upward queries that follow start at the object itself, so shown finds its own
  // Panel and not this one.
  auto& top = root.AddComponent<Panel>();
  EXPECT_EQ(shown.GetGameObject().GetComponentInParent<Panel>(), &shown);
  // Passing true is needed here, since deep sits under the inactive hidden object.
  EXPECT_EQ(deep.GetGameObject().GetComponentInParent<ResultPanel>(true), &deep);
  auto& probe = scene.CreateObject("probe", hidden).AddComponent<Recorder>(journal_);
  EXPECT_EQ(probe.GetGameObject().GetComponentInParent<Panel>(), &top);  // skips inactive ones
  EXPECT_EQ(root.FindChild("shown"), &shown.GetGameObject());
  EXPECT_EQ(root.FindChild("deep"), nullptr);  // direct children only

  // Returns the existing Panel instead of adding another, which the count of one on the next line
  // confirms.
  EXPECT_EQ(&root.GetOrAddComponent<Panel>(), &top);
  EXPECT_EQ(root.GetComponents<Panel>().size(), 1u);
  // The type name comes without its namespace, although ResultPanel lives in game_like.
  EXPECT_EQ(deep.TypeName(), "ResultPanel");
  EXPECT_EQ(root.GetTransform().TypeName(), "Transform");
}

// The tracked index must return exactly what a walk of the scene returns, after every kind of
// change to components, activation, parents and sibling order.
TEST_F(SceneTest, TrackedQueriesMatchTheWalkAfterEveryChange) {
  eng::Scene& scene = GetScene();
  eng::GameObject& a = scene.CreateObject("a");
  a.AddComponent<Panel>();
  eng::GameObject& b = scene.CreateObject("b", a);
  b.AddComponent<ResultPanel>();
  eng::GameObject& c = scene.CreateObject("c");
  c.AddComponent<Panel>();
  // These three pointers are filled in by steps further down and used by later ones, so the steps
  // depend on running in the listed order.
  eng::GameObject* d = nullptr;
  eng::GameObject* kept = nullptr;
  Panel* loose = nullptr;

  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"first query walks the scene", [] {}},
      {"added on an object earlier in order",
       [&] {
         // Placing d at index 0 puts it ahead of b under a, so its panel belongs between those of
         // a and b. An index that merely appended new components would return it last.
         d = &scene.CreateObject("d", a);
         d->GetTransform().SetSiblingIndex(0);
         d->AddComponent<ResultPanel>();
       }},
      {"two on one object, and one on the object's parent",
       [&] {
         // d already has a ResultPanel, so this tests order within one object. Adding to a
         // afterwards tests an insertion ahead of entries that belong to its children.
         loose = &d->AddComponent<Panel>();
         a.AddComponent<ResultPanel>();
       }},
      {"subtree deactivated", [&] { a.SetActive(false); }},
      {"subtree activated", [&] { a.SetActive(true); }},
      {"root moved under a child", [&] { c.GetTransform().SetParent(&b.GetTransform()); }},
      {"child moved back to the roots, first",
       [&] {
         // c passes from deepest in the tree, under b, to the very first root, so its panel jumps
         // from the end of the result to the front.
         c.GetTransform().SetParent(nullptr);
         c.GetTransform().SetSiblingIndex(0);
       }},
      {"siblings swapped", [&] { b.GetTransform().SetSiblingIndex(0); }},
      {"an empty object with children moves",
       [&] {
         // holder has no panel of its own, yet moving it shifts the panel on inner. Tracking that
         // looked only at the moved object's components would miss this.
         eng::GameObject& holder = scene.CreateObject("holder");
         scene.CreateObject("inner", holder).AddComponent<Panel>();
         holder.GetTransform().SetParent(&b.GetTransform());
         holder.GetTransform().SetSiblingIndex(0);
       }},
      {"destroyed object stays until the frame ends", [&] { scene.Destroy(b); }},
      {"destroyed object freed", [&] { Step(); }},
      {"destroyed component stays until the frame ends", [&] { scene.Destroy(*loose); }},
      {"destroyed component freed", [&] { Step(); }},
      {"component destroyed at once",
       [&] { scene.DestroyImmediate(*a.GetComponent<ResultPanel>()); }},
      {"object destroyed at once", [&] { scene.DestroyImmediate(*d); }},
      {"component destroyed at once inside a callback, queried there",
       [&] {
         // c already has a Panel, so this second one leaves a single panel on it after the
         // destruction below.
         c.AddComponent<Panel>();
         scene.Build([&](eng::Scene& s) {
           s.DestroyImmediate(*c.GetComponent<Panel>());
           // Compared inside the callback, because a stale entry that is tidied up only after
           // Build returns would go unnoticed by the loop's own checks.
           EXPECT_EQ(s.FindAllTracked<Panel>(), s.FindAll<Panel>());
         });
       }},
      {"load keeps one root",
       [&] {
         // The load destroys the other roots, so a, c and the pointers into them must not be used
         // by steps after this one. The last step touches only kept.
         kept = &scene.CreateObject("kept");
         kept->AddComponent<Panel>();
         scene.KeepAcrossLoads(*kept);
         scene.Load([](eng::Scene& s) {
           s.CreateObject("built").AddComponent<ResultPanel>();
           s.CreateObject("built2").AddComponent<Panel>();
         });
       }},
      {"kept root moved last", [&] { kept->GetTransform().SetAsLastSibling(); }},
  };
  // Both element types are compared after each step. Since the first step changes nothing, the
  // tracked query has already been asked once before the first real change, and later steps test
  // how its answer is kept up to date.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(scene.FindAllTracked<Panel>(), scene.FindAll<Panel>());
    EXPECT_EQ(scene.FindAllTracked<ResultPanel>(), scene.FindAll<ResultPanel>());
  }
  // Guards against both sides agreeing on an empty result. What remains is the Panel on kept, the
  // ResultPanel on built, which also counts as a Panel, and the Panel on built2.
  EXPECT_EQ(scene.FindAllTracked<Panel>().size(), 3u);
}

// Objects, transforms and components share one id space: ten rounds of three ids give 30 set
// entries, and a repeated id would shrink the set.
TEST_F(SceneTest, InstanceIdsAreUniqueAndNonZero) {
  std::set<int> ids;
  for (int i = 0; i < 10; ++i) {
    eng::GameObject& o = GetScene().CreateObject("o");
    ids.insert(o.InstanceId());
    ids.insert(o.GetTransform().InstanceId());
    ids.insert(o.AddComponent<Panel>().InstanceId());
  }
  EXPECT_EQ(ids.size(), 30u);
  EXPECT_EQ(ids.count(0), 0u);
}

// A component that needs more than the usual alignment, and one too large for the small-block
// slabs; both write their whole storage.
class alignas(64) AlignedPanel : public eng::Component {
 public:
  void Awake() override { std::fill(std::begin(bytes), std::end(bytes), 0x5a); }
  unsigned char bytes[64] = {};
};
class LargePanel : public eng::Component {
 public:
  void Awake() override { std::fill(std::begin(bytes), std::end(bytes), 0x3c); }
  unsigned char bytes[4096] = {};
};

// Makes 50 objects with three components each, checks their bytes, then frees them, for three
// rounds. The bytes are read only after the whole batch exists, so storage blocks that overlap
// would show up as overwritten values.
TEST_F(SceneTest, ComponentsOfEveryAlignmentAndSizeAreMadeAndFreedAgainAndAgain) {
  const int before = GetScene().ObjectCount();
  for (int round = 0; round < 3; ++round) {
    std::vector<eng::GameObject*> objects;
    for (int i = 0; i < 50; ++i) {
      eng::GameObject& o = GetScene().CreateObject("o");
      auto& aligned = o.AddComponent<AlignedPanel>();
      // An address that is a multiple of 64 leaves remainder 0, as alignas(64) on the class
      // demands.
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&aligned) % 64, 0u);
      o.AddComponent<LargePanel>();
      o.AddComponent<Panel>();
      objects.push_back(&o);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      eng::GameObject* o = objects[i];
      // The last byte is the one most likely to be hit if a block were handed out too small.
      EXPECT_EQ(o->GetComponent<AlignedPanel>()->bytes[63], 0x5a);
      EXPECT_EQ(o->GetComponent<LargePanel>()->bytes[4095], 0x3c);
      // Every other object goes at the end of the frame, the rest at once.
      if (i % 2 == 0) {
        GetScene().Destroy(*o);
      } else {
        GetScene().DestroyImmediate(*o);
      }
    }
    // Frees the 25 objects with even index that were only marked. The other 25 went at once, so
    // the count must be back at its starting value before the next round.
    Step();
    EXPECT_EQ(GetScene().ObjectCount(), before);
  }
}

// Records how the singleton claim went. Awake either claims the instance slot or learns that
// another holds it, and OnDestroy gives the slot back only if this object is the holder.
class Service : public eng::Component, public eng::Singleton<Service> {
 public:
  Service(Journal& j, bool keep) : journal_(j), keep_(keep) {}
  void Awake() override {
    if (!ClaimOrDestroySelf(keep_)) {
      // The component is still alive here even though its destruction has been requested, so
      // Name() can be used. OnDestroy follows at the end of the frame and logs a second line.
      journal_.Add(Name() + " duplicate");
      return;
    }
    journal_.Add(Name() + " claimed");
  }
  void OnDestroy() override {
    // Runs for duplicates too, so it must leave the slot alone when another object holds it.
    ReleaseIfInstance();
    journal_.Add(Name() + " destroyed");
  }

 private:
  Journal& journal_;
  // Handed to the claim in Awake. With true, the winning object survives a scene load.
  bool keep_;
};

TEST_F(SceneTest, SingletonFirstInstanceWinsAndDuplicatesDestroyThemselves) {
  EXPECT_FALSE(Service::HasInstance());
  GetScene().Build([&](eng::Scene& scene) {
    scene.CreateObject("first").AddComponent<Service>(journal_, false);
    scene.CreateObject("second").AddComponent<Service>(journal_, false);
  });
  EXPECT_THAT(journal_.lines, ElementsAre("first claimed", "second duplicate"));
  ASSERT_TRUE(Service::HasInstance());
  EXPECT_EQ(Service::Instance()->Name(), "first");
  Step();
  EXPECT_THAT(journal_.lines, ElementsAre("first claimed", "second duplicate", "second destroyed"));
  EXPECT_EQ(Service::Instance()->Name(), "first");  // the duplicate's OnDestroy kept it

  // A marked instance no longer blocks a newcomer.
  GetScene().Destroy(Service::Instance()->GetGameObject());
  // Outside Build the new component wakes during AddComponent, so it claims the slot while first
  // is marked but not yet freed.
  GetScene().CreateObject("third").AddComponent<Service>(journal_, false);
  EXPECT_EQ(Service::Instance()->Name(), "third");
  // Now the OnDestroy of first runs, after third has taken over, and must not clear the slot.
  Step();
  EXPECT_EQ(Service::Instance()->Name(), "third");
  GetScene().DestroyImmediate(Service::Instance()->GetGameObject());
  EXPECT_FALSE(Service::HasInstance());
}

// Checks the order of a load: old objects are disabled and destroyed, then the build callback
// runs, then new objects wake, and finally components are enabled in hierarchy order.
TEST_F(SceneTest, LoadDestroysEverythingNotKeptBeforeBuilding) {
  eng::GameObject* keptChild = nullptr;
  GetScene().Build([&](eng::Scene& scene) {
    scene.CreateObject("kept").AddComponent<Service>(journal_, true);
    scene.CreateObject("old").AddComponent<Recorder>(journal_);
    eng::GameObject& keptRoot = scene.CreateObject("keptRoot");
    keptChild = &scene.CreateObject("keptChild", keptRoot);
    keptChild->AddComponent<Recorder>(journal_);
    scene.KeepAcrossLoads(*keptChild);  // keeps its whole root hierarchy
  });
  Step();
  // Deactivated before the journal is cleared, so its OnDisable line is left out and the later
  // OnEnable can only come from the load.
  keptChild->SetActive(false);
  journal_.Clear();
  GetScene().Load([&](eng::Scene& scene) {
    journal_.Add("building");
    scene.CreateObject("new").AddComponent<Recorder>(journal_);
    scene.CreateObject("kept2").AddComponent<Service>(journal_, true);
    keptChild->SetActive(true);  // enabled with the new scene, after the wake pass
  });
  // keptChild has no Awake line because it woke in the first build. It is enabled ahead of new
  // because kept roots come before newly built ones.
  EXPECT_THAT(journal_.lines, ElementsAre("old.OnDisable", "old.OnDestroy", "building", "new.Awake",
                                          "kept2 duplicate", "keptChild.OnEnable", "new.OnEnable"));
  std::vector<std::string> roots;
  for (eng::Transform* t : GetScene().Roots()) roots.push_back(t->GetGameObject().Name());
  // kept2 is still listed, since a duplicate is removed only when the frame ends. The Step() below
  // brings the count from four to three.
  EXPECT_THAT(roots, ElementsAre("kept", "keptRoot", "new", "kept2"));
  Step();
  EXPECT_EQ(GetScene().Roots().size(), 3u);
  EXPECT_EQ(Service::Instance()->Name(), "kept");
}

TEST_F(SceneTest, BootstrapRunsOnceBeforeTheFirstBuild) {
  int runs = 0;
  GetScene().AddBootstrap([&](eng::Scene& scene) {
    ++runs;
    // The journal text records whether the scene was still empty, which proves that the bootstrap
    // ran before the build callback.
    journal_.Add(scene.Roots().empty() ? "bootstrap on empty scene" : "bootstrap late");
    scene.CreateObject("AudioManager").AddComponent<Recorder>(journal_);
  });
  GetScene().Build(
      [&](eng::Scene& scene) { scene.CreateObject("scene").AddComponent<Recorder>(journal_); });
  // An empty load tears down both objects, since neither was kept, and must not run the bootstrap
  // again.
  GetScene().Load([](eng::Scene&) {});
  EXPECT_EQ(runs, 1);
  // The bootstrap object woke at once (not part of the scene build).
  EXPECT_THAT(journal_.lines,
              ElementsAre("bootstrap on empty scene", "AudioManager.Awake", "AudioManager.OnEnable",
                          "scene.Awake", "scene.OnEnable", "AudioManager.OnDisable",
                          "AudioManager.OnDestroy", "scene.OnDisable", "scene.OnDestroy"));
}

// Compares with a tolerance, because rotating through sines and cosines does not give exact
// values.
void ExpectNear(eng::Vector3 actual, eng::Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SceneTest, TransformWorldPlacementAndReparenting) {
  eng::Transform& parent = GetScene().CreateObject("parent").GetTransform();
  parent.SetLocalPosition({10.f, 0.f, 0.f});
  parent.SetLocalEulerZ(90.f);
  parent.SetLocalScale({2.f, 2.f, 1.f});
  eng::Transform& child = GetScene().CreateObject("child", &parent).GetTransform();
  child.SetLocalPosition({1.f, 0.f, 0.f});
  // Local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then moved by
  // the parent's (10, 0, 0) to (10, 2, 0).
  ExpectNear(child.Position(), {10.f, 2.f, 0.f});
  ExpectNear(child.Right(), {0.f, 1.f, 0.f});
  ExpectNear(child.LossyScale(), {2.f, 2.f, 1.f});
  ExpectNear(parent.InverseTransformPoint(child.Position()), child.LocalPosition());

  child.SetPosition({10.f, -4.f, 0.f});
  // The inverse path: subtracting the parent position gives (0, -4, 0), turning back by 90 degrees
  // gives (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
  ExpectNear(child.LocalPosition(), {-2.f, 0.f, 0.f});

  // Keep world: placement unchanged; keep local: local values unchanged.
  child.SetParent(nullptr, true);
  ExpectNear(child.Position(), {10.f, -4.f, 0.f});
  EXPECT_NEAR(child.LocalEulerZ(), 90.f, 1e-4f);
  ExpectNear(child.LocalScale(), {2.f, 2.f, 1.f});
  child.SetParent(&parent, false);
  ExpectNear(child.LocalPosition(), {10.f, -4.f, 0.f});
  EXPECT_NEAR(child.LocalEulerZ(), 90.f, 1e-4f);

  // Right is a world direction, so the local angle has to make up for the parent's 90 degrees.
  child.SetRight({-1.f, 0.f, 0.f});
  ExpectNear(child.Right(), {-1.f, 0.f, 0.f});

  // A parent inside its own subtree is refused.
  parent.SetParent(&child);
  EXPECT_EQ(parent.Parent(), nullptr);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "is inside"));
}

TEST_F(SceneTest, SiblingOrderAndReparentingActivation) {
  eng::Scene& scene = GetScene();
  eng::GameObject& root = scene.CreateObject("root");
  eng::GameObject& a = scene.CreateObject("a", root);
  eng::GameObject& b = scene.CreateObject("b", root);
  eng::GameObject& c = scene.CreateObject("c", root);
  a.GetTransform().SetAsLastSibling();
  auto names = [&] {
    std::vector<std::string> out;
    for (eng::Transform* t : root.GetTransform().Children())
      out.push_back(t->GetGameObject().Name());
    return out;
  };
  EXPECT_THAT(names(), ElementsAre("b", "c", "a"));
  EXPECT_EQ(a.GetTransform().SiblingIndex(), 2);
  c.GetTransform().SetAsFirstSibling();
  EXPECT_THAT(names(), ElementsAre("c", "b", "a"));
  // An index past the end is clamped to the last place, not refused.
  b.GetTransform().SetSiblingIndex(99);
  EXPECT_THAT(names(), ElementsAre("c", "a", "b"));

  eng::GameObject& off = scene.CreateObject("off");
  off.SetActive(false);
  b.AddComponent<Recorder>(journal_);
  journal_.Clear();
  // Moving an active object under an inactive parent disables its components, and moving it out
  // enables them again without a second Awake.
  b.GetTransform().SetParent(&off.GetTransform());
  EXPECT_THAT(journal_.lines, ElementsAre("b.OnDisable"));
  b.GetTransform().SetParent(nullptr);
  EXPECT_THAT(journal_.lines, ElementsAre("b.OnDisable", "b.OnEnable"));
  // Reparenting to the roots appends the object after the existing ones.
  EXPECT_EQ(scene.Roots().back(), &b.GetTransform());
}

// A transform type of its own, the way the UI module derives RectTransform.
class TrackingTransform : public eng::Transform {
 public:
  int changes = 0;
  int childChanges = 0;

 protected:
  void OnTransformChanged() override { ++changes; }
  void OnTransformChildrenChanged() override { ++childChanges; }
};

// Each local setter raises one change notification, so two calls give 2, and attaching a child
// raises the separate children notification on the parent.
TEST_F(SceneTest, ObjectsCanCarryADerivedTransform) {
  eng::GameObject& o = GetScene().CreateObjectWith<TrackingTransform>("ui");
  auto* t = o.GetTransformAs<TrackingTransform>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(o.GetComponent<TrackingTransform>(), t);
  t->SetLocalPosition({1.f, 2.f, 0.f});
  t->SetLocalScale({2.f, 2.f, 2.f});
  EXPECT_EQ(t->changes, 2);
  GetScene().CreateObject("child", o);
  EXPECT_EQ(t->childChanges, 1);
  // An object with the plain transform yields null, so the typed getter checks the type before it
  // converts.
  EXPECT_EQ(GetScene().CreateObject("plain").GetTransformAs<TrackingTransform>(), nullptr);
}

}  // namespace
