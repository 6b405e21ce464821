/*
 * Keeps a queue of inactive objects per tag and hands them out oldest first. Awake fills the
 * queues once, after claiming the singleton; GetPooledObject takes from the front, and MakeCopy
 * covers an empty queue. PooledObjectState captures an object's state when the pool first handles
 * it, and Restore brings that back both on return and on handing out.
 */
#include "game/Pools/ObjPools.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "game/Pools/PooledObjectState.h"

namespace game {

ObjPools::ObjPools(std::vector<Pool> pools) : pools(std::move(pools)) {}

void ObjPools::Awake() {
  // A service that loses the claim stops here, before it makes any copies.
  if (!ClaimOrDestroySelf(false)) return;
  SetUpPools();
}

void ObjPools::OnDestroy() { ReleaseIfInstance(); }

void ObjPools::SetUpPools() {
  if (set_up_) return;
  set_up_ = true;
  poolDictionary_.clear();
  for (const auto& pool : pools) {
    if (poolDictionary_.count(pool.tag)) {
      // Checked before any copy is made, so the refused pool leaves no stray objects.
      eng::Log::Error("[ObjPools] Duplicate pool tag \"" + pool.tag +
                      "\": this pool and the pools after it are not set up");
      return;
    }
    Queue queue;
    // With a size of zero or no template the loop makes nothing, but the tag still gets an empty
    // queue and counts as a pool.
    for (int i = 0; i < pool.size && pool.templateFactory; ++i) {
      eng::GameObject* copy = pool.templateFactory(GetScene(), nullptr);
      // The copies made so far stay queued; GetPooledObject tries the template again once they run
      // out.
      if (!copy) break;
      copy->GetTransform().SetParent(&GetTransform(), true);
      EnsureState(*copy);
      copy->SetActive(false);
      queue.emplace_back(copy);
    }
    poolDictionary_.emplace(pool.tag, std::move(queue));
  }
}

ObjPools::Queue* ObjPools::FindQueue(std::string_view tag) {
  auto it = poolDictionary_.find(std::string(tag));
  return it == poolDictionary_.end() ? nullptr : &it->second;
}

const ObjPools::Queue* ObjPools::FindQueue(std::string_view tag) const {
  auto it = poolDictionary_.find(std::string(tag));
  return it == poolDictionary_.end() ? nullptr : &it->second;
}

bool ObjPools::HasPool(std::string_view tag) const { return FindQueue(tag) != nullptr; }

int ObjPools::QueuedCount(std::string_view tag) const {
  const Queue* queue = FindQueue(tag);
  return queue ? static_cast<int>(queue->size()) : 0;
}

void ObjPools::EnsureState(eng::GameObject& obj) {
  // The first capture is kept, since a second would record the object's used state as its initial
  // one.
  if (obj.GetComponent<PooledObjectState>()) return;
  obj.AddComponent<PooledObjectState>().CaptureInitialState();
}

void ObjPools::Restore(eng::GameObject& obj) {
  if (auto* state = obj.GetComponent<PooledObjectState>()) {
    state->RestoreInitialState(&GetTransform());
  }
}

eng::GameObject* ObjPools::GetPooledObject(std::string_view tag) {
  Queue* queue = FindQueue(tag);
  if (!queue) return nullptr;
  // Objects destroyed while they waited are dropped rather than handed out.
  while (!queue->empty()) {
    eng::Ref<eng::GameObject> head = queue->front();
    queue->pop_front();
    if (!head.IsAlive()) continue;
    // ReturnToPool has already restored a returned object; doing it again undoes changes made
    // while it waited.
    Restore(*head);
    return head.Get();
  }
  // The extra copy joins the queue only when returned. With a size of 2 and three objects out at
  // once, the third is made here, and the queue holds 3 after all come back.
  return MakeCopy(tag);
}

eng::GameObject* ObjPools::MakeCopy(std::string_view tag) {
  if (eng::Text::IsBlank(tag)) return nullptr;
  for (const auto& pool : pools) {
    if (pool.tag != tag) continue;
    if (!pool.templateFactory) return nullptr;
    eng::GameObject* copy = pool.templateFactory(GetScene(), &GetTransform());
    if (!copy) return nullptr;
    EnsureState(*copy);
    copy->SetActive(false);
    return copy;
  }
  return nullptr;
}

void ObjPools::ReturnToPool(std::string_view tag, eng::GameObject* obj) {
  if (!obj) {
    eng::Log::Error("[ObjPools] ReturnToPool called without an object for tag \"" +
                    std::string(tag) + "\"");
    return;
  }
  Queue* queue = FindQueue(tag);
  if (!queue) {
    GetScene().Destroy(*obj);
    return;
  }
  // An object that did not come from the pool is captured here, so its state at this first return
  // becomes the one later restores bring back.
  EnsureState(*obj);
  Restore(*obj);
  obj->SetActive(false);
  queue->emplace_back(obj);
}

}  // namespace game
