/*
 * Exercises the tagged object pools: copies are made up front from a template, handed out
 * inactive, and reset when returned. The fixture's template counts each copy it makes, so the
 * tests can tell reuse from growth, and its pool host stands away from the origin so that local
 * and world placement differ. Callers activate what they take and give it back under the same tag.
 * Other cases cover bad tags, objects the pool did not make, waiting objects that were destroyed,
 * and a second pool service.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"
#include "game/Pools/ObjPools.h"
#include "game/Pools/PooledObjectState.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class ObjPoolsTest : public EngineFixture {
 protected:
  // A tracer template: placed at (5, 6) turned 30 degrees, with a trail on an inactive child.
  ObjPools::Template TracerTemplate() {
    // The template captures the fixture and is kept by the pool, so it may only run while the
    // fixture is alive.
    return [this](eng::Scene& scene, eng::Transform* parent) {
      ++made;
      auto& obj = scene.CreateObject("Tracer", parent);
      obj.GetTransform().SetLocalPosition({5.f, 6.f, 0.f});
      obj.GetTransform().SetLocalEulerZ(30.f);
      auto& tail = scene.CreateObject("Tail", &obj.GetTransform());
      tail.AddComponent<eng::TrailRenderer>();
      tail.SetActive(false);
      return &obj;
    };
  }

  ObjPools& MakePools(std::vector<ObjPools::Pool> pools) {
    auto& host = GetScene().CreateObject("Pools");
    // With the host at x = 100, a start copy placed at world (5, 6) has local position (-95, 6),
    // while a copy made directly under the pool has local (5, 6) and world (105, 6). At the origin
    // the two ways of making a copy would look alike.
    host.GetTransform().SetLocalPosition({100.f, 0.f, 0.f});
    return host.AddComponent<ObjPools>(std::move(pools));
  }

  int made = 0;
};

TEST_F(ObjPoolsTest, StartCopiesWaitInactiveUnderThePool) {
  auto& pools = MakePools({{"BulletTracer", TracerTemplate(), 2}});
  EXPECT_EQ(ObjPools::Instance(), &pools);
  // No frame has run yet, so the start copies must exist as soon as the component has been added.
  EXPECT_EQ(made, 2);
  EXPECT_EQ(pools.QueuedCount("BulletTracer"), 2);
  EXPECT_FALSE(pools.HasPool("bullettracer"));  // tags are exact
  auto* obj = pools.GetPooledObject("BulletTracer");
  ASSERT_NE(obj, nullptr);
  EXPECT_FALSE(obj->ActiveSelf());
  EXPECT_EQ(obj->GetTransform().Parent(), &pools.GetTransform());
  // Made at the template's own placement, then moved under the pool keeping the world placement.
  EXPECT_EQ(obj->GetTransform().Position(), (eng::Vector3{5.f, 6.f, 0.f}));
  ASSERT_NE(obj->GetComponent<PooledObjectState>(), nullptr);
}

TEST_F(ObjPoolsTest, HandedOutReusedAndReturnedWithoutLeftovers) {
  auto& pools = MakePools({{"BulletTracer", TracerTemplate(), 1}});
  eng::Ref<eng::GameObject> first(pools.GetPooledObject("BulletTracer"));
  ASSERT_TRUE(first);
  // The local position under the pool, here (-95, 6, 0), is what each return and each later
  // hand-out must restore.
  const eng::Vector3 home = first->GetTransform().LocalPosition();

  // Round 0 uses the copy already taken above; round 1 asks the pool again, so it sees whatever
  // the first return failed to undo.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    eng::GameObject* obj = round == 0 ? first.Get() : pools.GetPooledObject("BulletTracer");
    ASSERT_EQ(obj, first.Get());  // the same copy comes back, nothing new is made
    EXPECT_FALSE(obj->ActiveSelf());
    EXPECT_EQ(obj->GetTransform().LocalPosition(), home);
    EXPECT_FLOAT_EQ(obj->GetTransform().LocalEulerZ(), 30.f);

    // The caller uses it: activates, moves it elsewhere in the scene, leaves trail points.
    auto& elsewhere = GetScene().CreateObject("Elsewhere");
    obj->GetTransform().SetParent(&elsewhere.GetTransform(), true);
    obj->SetActive(true);
    auto* tail = obj->FindChild("Tail");
    tail->SetActive(true);
    auto* trail = tail->GetComponent<eng::TrailRenderer>();
    obj->GetTransform().SetLocalPosition({1.f, 1.f, 0.f});
    obj->GetTransform().SetLocalScale({3.f, 3.f, 1.f});
    Step();
    obj->GetTransform().SetLocalPosition({9.f, 9.f, 0.f});
    Step();
    EXPECT_GT(trail->PositionCount(), 0);
    // The trail's object is inactive when the copy goes back, so the reset has to reach inactive
    // children too or old points would show on the next use.
    tail->SetActive(false);

    pools.ReturnToPool("BulletTracer", obj);
    EXPECT_FALSE(obj->ActiveSelf());
    EXPECT_EQ(obj->GetTransform().Parent(), &pools.GetTransform());
    EXPECT_EQ(obj->GetTransform().LocalPosition(), home);
    EXPECT_EQ(obj->GetTransform().LocalScale(), eng::Vector3::One());
    EXPECT_EQ(trail->PositionCount(), 0);
    EXPECT_EQ(pools.QueuedCount("BulletTracer"), 1);
  }
  EXPECT_EQ(made, 1);
  // The copy hangs under the pool again and not under either of the "Elsewhere" objects.
  EXPECT_EQ(pools.GetTransform().ChildCount(), 1);
}

TEST_F(ObjPoolsTest, DryQueueGrowsByOneAndQueueIsFirstInFirstOut) {
  auto& pools = MakePools({{"HitImpact", TracerTemplate(), 2}});
  std::vector<eng::GameObject*> out;
  // The first two requests empty the queue and the third makes one more copy. That copy joins the
  // pool on return, so the queue then holds three.
  for (int i = 0; i < 3; ++i) out.push_back(pools.GetPooledObject("HitImpact"));
  EXPECT_EQ(made, 3);
  ASSERT_NE(out[2], nullptr);
  EXPECT_FALSE(out[2]->ActiveSelf());
  EXPECT_EQ(out[2]->GetTransform().Parent(), &pools.GetTransform());
  // Made directly under the pool with the template's local placement.
  EXPECT_EQ(out[2]->GetTransform().LocalPosition(), (eng::Vector3{5.f, 6.f, 0.f}));
  for (auto* obj : out) pools.ReturnToPool("HitImpact", obj);
  EXPECT_EQ(pools.QueuedCount("HitImpact"), 3);
  for (auto* expected : out) EXPECT_EQ(pools.GetPooledObject("HitImpact"), expected);
  EXPECT_EQ(made, 3);
}

TEST_F(ObjPoolsTest, UnknownTagsMissingTemplatesAndDuplicateTags) {
  // Set-up stops at the repeated tag: the first Item pool keeps its one copy, and DamageText,
  // listed after it, is never registered. NoTemplate asks for three copies but has nothing to make
  // them from.
  auto& pools = MakePools({{"Item", TracerTemplate(), 1},
                           {"NoTemplate", nullptr, 3},
                           {"Item", TracerTemplate(), 1},
                           {"DamageText", TracerTemplate(), 1}});
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "Item"));
  EXPECT_EQ(made, 1);  // the duplicate and the pools after it make nothing
  EXPECT_FALSE(pools.HasPool("DamageText"));
  EXPECT_EQ(pools.GetPooledObject("DamageText"), nullptr);
  EXPECT_EQ(pools.GetPooledObject(""), nullptr);
  EXPECT_EQ(pools.GetPooledObject("NoTemplate"), nullptr);
  EXPECT_EQ(made, 1);

  auto& stranger = GetScene().CreateObject("Stranger");
  eng::Ref<eng::GameObject> strangerRef(&stranger);
  // An object returned under an unknown tag is destroyed and not left in the scene. The Ref turns
  // false once that has happened, which is checked after a step.
  pools.ReturnToPool("Unknown", &stranger);
  Step();
  EXPECT_FALSE(strangerRef);
  pools.ReturnToPool("Item", nullptr);  // logged, nothing else
}

TEST_F(ObjPoolsTest, ForeignObjectKeepsThePlacementOfItsFirstReturn) {
  // A start size of 0 leaves the queue empty, so the object handed out later can only be the
  // foreign one.
  auto& pools = MakePools({{"Item", TracerTemplate(), 0}});
  auto& foreign = GetScene().CreateObject("Foreign", &pools.GetTransform());
  foreign.GetTransform().SetLocalPosition({2.f, 3.f, 0.f});
  pools.ReturnToPool("Item", &foreign);
  // Moved while it waits in the queue, so the hand-out itself must put it back to (2, 3), the
  // placement recorded at its first return.
  foreign.GetTransform().SetLocalPosition({7.f, 7.f, 0.f});
  auto* back = pools.GetPooledObject("Item");
  ASSERT_EQ(back, &foreign);
  EXPECT_EQ(back->GetTransform().LocalPosition(), (eng::Vector3{2.f, 3.f, 0.f}));
}

TEST_F(ObjPoolsTest, DestroyedWaitingObjectIsSkipped) {
  auto& pools = MakePools({{"Item", TracerTemplate(), 2}});
  auto* a = pools.GetPooledObject("Item");
  pools.ReturnToPool("Item", a);  // queue: second copy, a
  auto* second = pools.GetPooledObject("Item");
  pools.ReturnToPool("Item", second);  // queue: a, second
  // Destroys the object at the front of the queue. The next request must pass over that dead entry
  // and give the one behind it, without making a new copy.
  GetScene().Destroy(*a);
  Step();
  EXPECT_EQ(pools.GetPooledObject("Item"), second);
}

TEST_F(ObjPoolsTest, SecondPoolServiceDestroysItself) {
  auto& first = MakePools({{"Item", TracerTemplate(), 1}});
  auto& second = MakePools({{"Item", TracerTemplate(), 1}});
  // Taken before the step because the second service is gone afterwards and its plain reference
  // may no longer be used. It also makes no copies, so the total stays at the first pool's one.
  eng::Ref<eng::GameObject> secondObject(&second.GetGameObject());
  Step();
  EXPECT_EQ(ObjPools::Instance(), &first);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace game
