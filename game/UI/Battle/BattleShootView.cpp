/*
 * Plays a shot with objects borrowed from a pool. PlayShot borrows a tracer, waits while it flies,
 * gives it back and then places an impact, which a separate routine returns after its lifetime.
 * The borrowed_ list is the shared record of ownership: an object may be moved or returned only
 * while it is listed there. Disabling the view empties that list at once, so the routines check it
 * again after each wait.
 */
#include "game/UI/Battle/BattleShootView.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "game/Pools/ObjPools.h"

namespace game {

namespace {

void ReturnOrDeactivate(ObjPools* pools, const std::string& tag, eng::GameObject& instance) {
  // Without a pool service there is nowhere to return the object, so it is only hidden.
  if (pools)
    pools->ReturnToPool(tag, &instance);
  else
    instance.SetActive(false);
}

}  // namespace

eng::Vector3 BattleShootView::GetShotOrigin() const {
  if (const eng::Transform* muzzle = muzzlePoint.Get()) return muzzle->Position();
  const eng::Transform& self = GetTransform();
  // Turned with the unit, not scaled.
  return self.Position() + self.Right() * muzzleOffset.x + self.Up() * muzzleOffset.y +
         eng::Vector3{0.0f, 0.0f, muzzleOffset.z};
}

float BattleShootView::TracerFlightTime(float distance) const {
  // At 18 units per second, 1.8 units take 0.1 seconds, while 9 units would take 0.5 and are cut
  // to 0.18. The floor under the speed prevents a division by zero.
  const float raw = distance / std::max(0.01f, tracerUnitsPerSecond);
  return std::min(std::max(raw, minTracerFlightTime), maxTracerFlightTime);
}

int BattleShootView::BorrowedCount() const {
  return static_cast<int>(std::count_if(borrowed_.begin(), borrowed_.end(),
                                        [](const Borrowed& b) { return b.instance.IsAlive(); }));
}

eng::GameObject* BattleShootView::Borrow(const std::string& tag, eng::Vector3 position) {
  ObjPools* pools = this->pools.Get();
  if (!pools || eng::Text::IsBlank(tag)) return nullptr;
  eng::GameObject* instance = pools->GetPooledObject(tag);
  if (!instance) return nullptr;
  instance->GetTransform().SetParent(nullptr, true);
  instance->GetTransform().SetPosition(position);
  // A reused tracer may still be turned along its previous flight.
  instance->GetTransform().SetEulerZ(0.0f);
  instance->SetActive(true);
  borrowed_.push_back(Borrowed{tag, eng::Ref<eng::GameObject>(instance)});
  return instance;
}

bool BattleShootView::IsBorrowed(const eng::GameObject* instance) const {
  return instance && std::any_of(borrowed_.begin(), borrowed_.end(), [instance](const Borrowed& b) {
           return b.instance.Get() == instance;
         });
}

bool BattleShootView::GiveBack(eng::GameObject* instance) {
  if (!instance) return false;
  auto it = std::find_if(borrowed_.begin(), borrowed_.end(),
                         [instance](const Borrowed& b) { return b.instance.Get() == instance; });
  if (it == borrowed_.end()) return false;
  // The tag is copied because the erase destroys the record holding it. Erasing before the return
  // means a second call for the same object finds nothing and returns false.
  const std::string tag = it->tag;
  borrowed_.erase(it);
  ReturnOrDeactivate(pools.Get(), tag, *instance);
  return true;
}

void BattleShootView::ReturnAllBorrowed() {
  std::vector<Borrowed> pending;
  // The list is emptied before anything is returned, so code that runs during a return cannot
  // change the list being walked and already sees these objects as no longer borrowed.
  pending.swap(borrowed_);
  for (const Borrowed& b : pending) {
    eng::GameObject* instance = b.instance.Get();
    if (instance && !b.instance.IsMarkedForDestroy())
      ReturnOrDeactivate(pools.Get(), b.tag, *instance);
  }
}

void BattleShootView::OnDisable() { ReturnAllBorrowed(); }

eng::Routine BattleShootView::PlayShot(eng::Vector3 targetWorldPosition) {
  const eng::Vector3 origin = GetShotOrigin();
  // When the view is off or no tracer can be borrowed, a short delay stands in for the flight, so
  // the caller still gets a timed shot.
  bool tracerPlayed = false;
  if (IsActiveAndEnabled()) {
    if (eng::GameObject* tracer = Borrow(tracerPoolTag, origin)) {
      eng::Ref<eng::GameObject> tracerRef(tracer);
      co_await MoveTracerRoutine(tracerRef, origin, targetWorldPosition);
      // If the tracer was returned or destroyed during the flight, this call finds no record and
      // does nothing.
      GiveBack(tracerRef.Get());
      tracerPlayed = true;
    }
  }
  if (!tracerPlayed && defaultShotDelay > 0.0f) co_await eng::WaitForSeconds{defaultShotDelay};
  SpawnImpact(targetWorldPosition);
}

eng::Routine BattleShootView::MoveTracerRoutine(eng::Ref<eng::GameObject> tracer,
                                                eng::Vector3 startPosition,
                                                eng::Vector3 targetPosition) {
  if (!tracer) co_return;
  // Depth is left out of the facing and the flight time, though the movement below still covers
  // it.
  const eng::Vector3 d{targetPosition.x - startPosition.x, targetPosition.y - startPosition.y,
                       0.0f};
  // Below 0.01 units apart there is no useful direction, so the tracer keeps its rotation.
  if (d.SqrMagnitude() > 0.0001f) tracer->GetTransform().SetRight(d.Normalized());
  const float flight = TracerFlightTime(d.Magnitude());
  float elapsed = 0.0f;
  while (elapsed < flight) {
    elapsed += eng::Time::DeltaTime();
    const float t = std::clamp(elapsed / flight, 0.0f, 1.0f);
    // Given back meanwhile (the view was switched off): the tracer is no longer ours to move.
    if (!tracer || !IsBorrowed(tracer.Get())) co_return;
    tracer->GetTransform().SetPosition(startPosition + (targetPosition - startPosition) * t);
    co_await eng::NextFrame{};
  }
  // Ends exactly on the target, also when the flight time is zero and the loop never ran.
  if (tracer && IsBorrowed(tracer.Get())) tracer->GetTransform().SetPosition(targetPosition);
}

void BattleShootView::SpawnImpact(eng::Vector3 targetWorldPosition) {
  // A view switched off mid-shot has already given everything back; borrow nothing new.
  if (!IsActiveAndEnabled()) return;
  eng::GameObject* impact = Borrow(impactPoolTag, targetWorldPosition);
  if (!impact) return;
  // Runs on its own, so PlayShot finishes when the impact appears and not when it disappears.
  StartRoutine(ReturnAfterDelayRoutine(impactPoolTag, eng::Ref<eng::GameObject>(impact),
                                       std::max(0.01f, impactLifetime)));
}

eng::Routine BattleShootView::ReturnAfterDelayRoutine(std::string poolTag,
                                                      eng::Ref<eng::GameObject> instance,
                                                      float delay) {
  (void)poolTag;  // the borrow record keeps the tag
  co_await eng::WaitForSeconds{delay};
  if (instance) GiveBack(instance.Get());
}

}  // namespace game
