/*
 * Owns a scene's objects and drives their components from creation through per-frame calls to
 * destruction. A new component is registered in pending lists, gets Awake, and is then switched on
 * or off by Reconcile, which queues its Start. Destruction goes in stages: marking stops routines
 * and further enabling, Finalize delivers OnDisable and OnDestroy, Release moves the memory into a
 * graveyard, and FlushGraveyardNow frees it once no list points at it. Callbacks may re-enter much
 * of this code, so flags are set before a callback runs and loops work on copied or swapped-out
 * lists.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

void LogCallbackFailure(const Component& component, const char* what, const char* message) {
  Log::Error("Exception in " + component.TypeName() + "." + what + " on '" + component.Name() +
             "': " + message);
}

}  // namespace

void detail::ReportCallbackFailure(const Component& component, const char* what) {
  try {
    // Rethrows the exception being handled to learn its type, so this may only be called from
    // inside a catch block, as Guard does. With no exception in flight the bare throw would end
    // the program.
    throw;
  } catch (const std::exception& e) {
    LogCallbackFailure(component, what, e.what());
  } catch (...) {
    LogCallbackFailure(component, what, "unknown exception");
  }
}

// ---- ordered component lists ------------------------------------------------------------------

bool Scene::RunsBefore(const Component* a, const Component* b) {
  // Lower execution order goes first and creation order breaks ties. Sequence numbers are handed
  // out once each, so two registered components never compare equal and a plain unstable sort
  // gives one fixed result.
  if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
  return a->creationSeq_ < b->creationSeq_;
}

template <class Item>
void Scene::OrderedList<Item>::MergePending() {
  // Expects something in pending when items is not empty, since the front of pending is read
  // below.
  auto before = [](const Item& a, const Item& b) {
    return RunsBefore(ComponentOf(a), ComponentOf(b));
  };
  std::sort(pending.begin(), pending.end(), before);
  // Usually the new entries belong after the old ones and are appended in one go. With items at
  // order 0, a new component of order 0 has a later sequence number and is appended; one of order
  // -5 fails this test, and then each pending entry is inserted at its own place.
  if (items.empty() || !before(pending.front(), items.back())) {
    items.insert(items.end(), pending.begin(), pending.end());
  } else {
    for (const Item& c : pending)
      items.insert(std::upper_bound(items.begin(), items.end(), c, before), c);
  }
  pending.clear();
  MarkRuns(items);
}

template <class Item>
void Scene::OrderedList<Item>::Purge() {
  auto dead = [](const Item& c) { return ComponentOf(c)->finalized_; };
  // Run lengths count neighbours, so they must be redone after a removal. Three entries of one
  // call carry runs 3, 2, 1; with the middle one gone, a stale 3 would send the frame loop past
  // the two that remain.
  if (std::erase_if(items, dead) > 0) MarkRuns(items);
  std::erase_if(pending, dead);
}

void Scene::MarkRuns(std::vector<FrameEntry>& entries) {
  // Goes backwards so each entry can build on the one after it: calls A, A, B get runs 2, 1, 1.
  // The frame loop reads the run at the head of a group and jumps that far.
  for (size_t i = entries.size(); i-- > 0;) {
    const bool joins = i + 1 < entries.size() && entries[i + 1].call == entries[i].call;
    entries[i].run = joins ? entries[i + 1].run + 1 : 1;
  }
}

// ---- construction -------------------------------------------------------------------------------

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() { Teardown(); }

Scene* Scene::Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->GetScene() : nullptr;
}

// Keeps an exception inside the callback that threw it: it is logged with the component's name,
// and the caller's loop goes on to the next component. The flags set before the call stay set, so
// a callback that failed is not tried again.
template <class F>
void Scene::Guard(Component& component, const char* what, F&& call) {
  try {
    call();
  } catch (...) {
    detail::ReportCallbackFailure(component, what);
  }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return CreateObjectImpl(std::move(name), parent, std::make_unique<Transform>());
}

GameObject& Scene::CreateObjectImpl(std::string name, Transform* parent,
                                    std::unique_ptr<Transform> transform) {
  DispatchScope scope(*this);
  if (parent != nullptr && parent->GetGameObject().marked_) {
    // The log text is built before the name is moved into the object below.
    Log::Warning("CreateObject: parent '" + parent->GetGameObject().Name() +
                 "' is being destroyed; '" + name + "' is created as a root");
    parent = nullptr;
  }
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& object = *owned;
  object.instanceId_ = nextInstanceId_++;
  // The object remembers its own slot in objects_, which lets Release remove it without a search.
  // Whoever moves an entry of objects_ must update this number.
  object.sceneIndex_ = objects_.size();
  objects_.push_back(std::move(owned));

  Transform& t = *transform;
  t.gameObject_ = &object;
  object.transform_ = &t;
  object.components_.push_back(std::move(transform));
  ++object.componentsVersion_;
  // Linking comes before registration because a tracked index may compute the component's
  // hierarchy key, which needs its place in the tree. The active flag is also settled before
  // OnComponentAdded, which reads it to decide whether Awake is due.
  t.LinkUnder(parent, -1);
  object.activeInHierarchy_ = parent == nullptr || parent->GetGameObject().activeInHierarchy_;
  RegisterComponent(t, nullptr, nullptr);
  if (parent != nullptr) parent->OnTransformChildrenChanged();
  OnComponentAdded(t);
  return object;
}

void Scene::RegisterComponent(Component& component, detail::FrameCall update,
                              detail::FrameCall lateUpdate) {
  component.instanceId_ = nextInstanceId_++;
  component.creationSeq_ = nextSeq_++;
  // Read once and stored. The ordered lists stay sorted by this copy, so changing it while the
  // component is listed would break their binary searches.
  component.executionOrder_ = component.ExecutionOrder();
  component.hasUpdate_ = update != nullptr;
  component.hasLateUpdate_ = lateUpdate != nullptr;
  GameObject& object = *component.gameObject_;
  if (object.finalized_) {
    // Added to an object already torn down: it never runs and goes with the object.
    component.marked_ = component.finalized_ = true;
    component.RefreshUpdatable();
    component.life_->markedForDestroy = true;
    component.life_->alive = false;
    return;
  }
  // Joins the pending side of the lists, so a component created in the middle of a frame loop does
  // not move the storage being walked.
  all_.Add(&component);
  TrackComponent(component);
  if (update != nullptr) updates_.Add({&component, update});
  if (lateUpdate != nullptr) lateUpdates_.Add({&component, lateUpdate});
  // An object waiting to be destroyed still takes the component, but already marked:
  // OnComponentAdded then skips its Awake.
  if (object.marked_) MarkComponent(component);
}

void Scene::OnComponentAdded(Component& component) {
  DispatchScope scope(*this);
  // While a builder runs, Awake is left to Build, which delivers it once the whole scene exists.
  // On an inactive object it waits for RefreshActivation. The flag is set before the call so that
  // an activation caused by Awake itself cannot deliver it twice.
  if (building_ > 0 || component.marked_ || !component.gameObject_->activeInHierarchy_) return;
  component.awoken_ = true;
  Guard(component, "Awake", [&] { component.Awake(); });
  Reconcile(component);
}

// ---- activation -----------------------------------------------------------------------------

void Scene::Reconcile(Component& c) {
  // Compares what the component should be with what it was last told, so OnEnable and OnDisable
  // alternate and repeated calls do nothing. Setting finalized_ makes the wanted state false,
  // which is how the Finalize methods get a last OnDisable delivered to an enabled component. A
  // marked component can still be disabled but is no longer enabled.
  const bool want = c.awoken_ && c.enabled_ && c.gameObject_->activeInHierarchy_ && !c.finalized_;
  if (want && !c.enableDelivered_) {
    if (c.marked_) return;
    // Recorded before the callback: if OnEnable leads back here, the nested call sees the
    // component as enabled and can answer with OnDisable.
    c.enableDelivered_ = true;
    c.RefreshUpdatable();
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    QueueStart(c);
  } else if (!want && c.enableDelivered_) {
    c.enableDelivered_ = false;
    c.RefreshUpdatable();
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Scene::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void Scene::RefreshActivation(GameObject& root) {
  const GameObject* parent = root.ParentObject();
  const bool active = root.activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
  if (active == root.activeInHierarchy_) return;
  DispatchScope scope(*this);

  // Every object below whose own flag is on flips with the root; the rest keep their state.
  std::vector<GameObject*> changed;
  // A stack in place of recursion. Children are pushed in reverse so that they come off in sibling
  // order, each followed by its own descendants. A child whose own flag is off is not pushed,
  // which leaves its whole branch out.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    changed.push_back(o);
    const auto& children = o->transform_->children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if ((*it)->gameObject_->activeSelf_) stack.push_back((*it)->gameObject_);
  }
  // All active flags change before the first callback, so no callback sees a half-switched
  // subtree. The components are copied out because callbacks may add or remove some while the
  // loops run.
  std::vector<Component*> components;
  for (GameObject* o : changed) {
    o->activeInHierarchy_ = active;
    for (const auto& c : o->components_) components.push_back(c.get());
  }

  if (active) {
    if (building_ > 0) return;
    for (Component* c : components) {
      // Tested again for each component, since an earlier Awake may have awoken, destroyed or
      // deactivated this one.
      if (c->awoken_ || c->marked_ || c->finalized_ || !c->gameObject_->activeInHierarchy_)
        continue;
      c->awoken_ = true;
      Guard(*c, "Awake", [c] { c->Awake(); });
    }
    // A second pass, so the Awakes still due in the subtree come before the OnEnables of this
    // pass.
    for (Component* c : components) Reconcile(*c);
  } else {
    for (Component* c : components) {
      // An earlier OnDisable may have switched the object back on; its routines are then left
      // running.
      if (!c->gameObject_->activeInHierarchy_) routines_.StopAll(*c);
      Reconcile(*c);
    }
  }
}

bool Scene::ReparentChecked(Transform& child, Transform* parent) {
  GameObject& object = child.GetGameObject();
  // Linking an object below its own descendant would close a loop, and walks up or down the tree
  // would not end.
  if (parent != nullptr && parent->IsChildOf(child)) {
    Log::Error("SetParent: '" + parent->GetGameObject().Name() + "' is inside '" + object.Name() +
               "'; refused");
    return false;
  }
  if (object.marked_ || object.finalized_ ||
      (parent != nullptr &&
       (parent->GetGameObject().marked_ || parent->GetGameObject().finalized_))) {
    Log::Warning("SetParent: '" + object.Name() +
                 "' or its new parent is being destroyed; refused");
    return false;
  }
  Transform* old = child.parent_;
  child.Unlink();
  child.LinkUnder(parent, -1);
  if (old != nullptr) old->OnTransformChildrenChanged();
  if (parent != nullptr) parent->OnTransformChildrenChanged();
  return true;
}

// ---- destruction ----------------------------------------------------------------------------

void Scene::MarkComponent(Component& c) {
  // The early return makes marking repeatable. A marked component still exists and still gets its
  // OnDisable and OnDestroy later, in Finalize.
  if (c.marked_) return;
  c.marked_ = true;
  c.RefreshUpdatable();
  c.life_->markedForDestroy = true;
  routines_.StopAll(c);
}

void Scene::MarkSubtree(GameObject& object) {
  if (!object.marked_) {
    object.marked_ = true;
    object.life_->markedForDestroy = true;
  }
  // Goes on below an object that is already marked; MarkComponent ignores what was marked before.
  for (const auto& c : object.components_) MarkComponent(*c);
  for (Transform* child : object.transform_->children_) MarkSubtree(*child->gameObject_);
}

void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
  out.push_back(&root);
  for (Transform* child : root.transform_->children_) CollectSubtree(*child->gameObject_, out);
}

void Scene::Destroy(GameObject& object) {
  if (object.marked_ || object.finalized_) return;
  DispatchScope scope(*this);
  MarkSubtree(object);
  // Only the top object is queued, as Finalize and Release take the subtree with it. A child
  // destroyed before its parent has its own entry ahead of the parent's and is unlinked by the
  // time the parent is collected.
  pendingObjects_.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component.marked_ || component.finalized_) return;
  if (&component == component.gameObject_->transform_) {
    Log::Error("Destroy: the Transform of '" + component.Name() +
               "' goes only with its object; destroy the GameObject");
    return;
  }
  DispatchScope scope(*this);
  MarkComponent(component);
  pendingComponents_.push_back(&component);
}

void Scene::DestroyImmediate(GameObject& object) {
  // Tests finalized_ and not marked_, so an object already queued by Destroy can still go at once.
  // Its queue entry is later skipped or purged because finalized_ is set.
  if (object.finalized_) return;
  DispatchScope scope(*this);
  Finalize(object);
  Release(object);
}

void Scene::DestroyImmediate(Component& component) {
  if (component.finalized_) return;
  if (&component == component.gameObject_->transform_) {
    Log::Error("DestroyImmediate: the Transform of '" + component.Name() +
               "' goes only with its object; destroy the GameObject");
    return;
  }
  DispatchScope scope(*this);
  Finalize(component);
  Release(component);
}

void Scene::Finalize(GameObject& root) {
  DispatchScope scope(*this);
  MarkSubtree(root);
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<Component*> components;
  for (GameObject* o : subtree)
    for (const auto& c : o->components_) components.push_back(c.get());
  // The whole subtree is flagged first, then all OnDisables run, then the OnDestroys, so no
  // OnDestroy runs while a collected component still has its OnDisable to come. A component that
  // never had Awake gets no OnDestroy.
  for (Component* c : components) c->finalized_ = true;
  for (Component* c : components) Reconcile(*c);
  for (Component* c : components)
    if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
  for (GameObject* o : subtree) {
    o->finalized_ = true;
    o->activeInHierarchy_ = false;
  }
  // Cleared only after the callbacks, which therefore still find the subtree alive.
  for (Component* c : components) c->life_->alive = false;
  for (GameObject* o : subtree) o->life_->alive = false;
  Transform* oldParent = root.transform_->parent_;
  // Only the root is cut loose. The links inside the subtree stay, because Release walks them to
  // find the same objects again.
  root.transform_->Unlink();
  if (oldParent != nullptr) oldParent->OnTransformChildrenChanged();
}

void Scene::Finalize(Component& c) {
  DispatchScope scope(*this);
  MarkComponent(c);
  c.finalized_ = true;
  Reconcile(c);
  if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  c.life_->alive = false;
}

void Scene::Release(GameObject& root) {
  // Finalize must come first: the later purge finds entries to drop by finalized_, and an object
  // released without it would leave pointers to freed memory in the lists.
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // Children before parents, so destructors never see a freed parent.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    const size_t index = o->sceneIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    // The last object fills the gap, so removal takes constant time but objects_ keeps no order.
    // Releasing slot 1 of A, B, C, D leaves A, D, C, with D's index set to 1. The last slot itself
    // is just popped.
    if (index + 1 != objects_.size()) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    graveyardObjects_.push_back(std::move(owned));
  }
}

void Scene::Release(Component& c) {
  auto& list = c.gameObject_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      UntrackComponent(c);
      // Ownership moves to the graveyard, so the component outlives the callback that may have
      // asked for its removal, and the uses of it below stay valid.
      graveyardComponents_.push_back(std::move(*it));
      list.erase(it);
      ++c.gameObject_->componentsVersion_;
      return;
    }
  }
}

void Scene::FlushGraveyardNow() {
  // Freeing can run more code, such as destructors of locals in a stopped routine, and that code
  // may release further objects. The loop repeats until both graveyards stay empty.
  while (!graveyardObjects_.empty() || !graveyardComponents_.empty()) {
    all_.Purge();
    updates_.Purge();
    lateUpdates_.Purge();
    auto dead = [](const Component* c) { return c->finalized_; };
    for (auto& index : tracked_) std::erase_if(index->members, dead);
    std::erase_if(startQueue_, dead);
    std::erase_if(pendingComponents_, dead);
    std::erase_if(pendingObjects_, [](const GameObject* o) { return o->finalized_; });
    // Taken into locals so that anything released during this round lands in the member lists and
    // waits for the next one.
    auto objects = std::move(graveyardObjects_);
    auto components = std::move(graveyardComponents_);
    graveyardObjects_.clear();
    graveyardComponents_.clear();
    // Must precede the freeing below, since routine records hold plain pointers to their host
    // components.
    for (auto& o : objects)
      for (const auto& c : o->components_) routines_.ForgetHost(*c);
    for (auto& c : components) routines_.ForgetHost(*c);
    components.clear();
    objects.clear();
  }
}

void Scene::ProcessDestroyed() {
  DispatchScope scope(*this);
  // Callbacks in Finalize may call Destroy again. The queues are swapped out before they are
  // walked, so such additions are handled by another round of this same call.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    std::vector<Component*> components;
    components.swap(pendingComponents_);
    for (Component* c : components) {
      if (c->finalized_) continue;
      Finalize(*c);
      Release(*c);
    }
    std::vector<GameObject*> objects;
    objects.swap(pendingObjects_);
    for (GameObject* o : objects) {
      if (o->finalized_) continue;
      Finalize(*o);
      Release(*o);
    }
  }
  FlushGraveyard();
}

// ---- tracked components ---------------------------------------------------------------------

Scene::TrackedIndex& Scene::Tracked(const std::type_info& type, bool (*matches)(const Component&)) {
  for (auto& index : tracked_) {
    // Indexes are built on the first request for a type and sorted again only when the hierarchy
    // stamp has changed or an insertion broke the order. They are held by pointer, so the returned
    // reference survives the creation of further indexes.
    if (*index->type != type) continue;
    if (!index->sorted || index->sortedAtOrder != hierarchyOrder_) SortTracked(*index);
    return *index;
  }
  auto index = std::make_unique<TrackedIndex>();
  index->type = &type;
  index->matches = matches;
  // A walk of everything in the hierarchy, active or not, is already in hierarchy order.
  std::vector<Component*> all;
  for (Transform* root : roots_) root->GetGameObject().CollectInChildren(all, true);
  for (Component* c : all)
    if (!c->finalized_ && matches(*c)) index->members.push_back(c);
  index->sorted = true;
  index->sortedAtOrder = hierarchyOrder_;
  tracked_.push_back(std::move(index));
  return *tracked_.back();
}

// Builds a key whose lexicographic order is hierarchy order. The third component of an object with
// sibling index 1 under root 0 gets 0, 1, -1, 2, and the first component of that object's first
// child gets 0, 1, 0, -1, 0. The two differ at the third number, where -1 puts the parent's
// component first.
void Scene::HierarchyKey(const Component& component, std::vector<int>& key) const {
  // Per level from the root down: the sibling place; an object's own components (marked -1,
  // then their place on the object) come before its children.
  key.clear();
  const GameObject& object = *component.gameObject_;
  const auto& list = object.components_;
  int place = 0;
  while (place < static_cast<int>(list.size()) &&
         list[static_cast<size_t>(place)].get() != &component)
    ++place;
  key.push_back(place);
  key.push_back(-1);
  for (const Transform* t = object.transform_; t != nullptr; t = t->Parent())
    key.push_back(t->SiblingIndex());
  std::reverse(key.begin(), key.end());
}

void Scene::SortTracked(TrackedIndex& index) const {
  // Keys are computed once per member up front, because each one walks up to the root and a sort
  // compares the same member many times.
  std::vector<std::pair<std::vector<int>, Component*>> keyed(index.members.size());
  for (size_t i = 0; i < keyed.size(); ++i) {
    keyed[i].second = index.members[i];
    HierarchyKey(*index.members[i], keyed[i].first);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) index.members[i] = keyed[i].second;
  index.sorted = true;
  index.sortedAtOrder = hierarchyOrder_;
}

void Scene::TrackComponent(Component& component) {
  for (auto& index : tracked_) {
    if (!index->matches(component)) continue;
    // Usually the newest component is also the last in hierarchy order; then the index stays
    // sorted.
    if (index->sorted && index->sortedAtOrder == hierarchyOrder_ && !index->members.empty()) {
      std::vector<int> last, added;
      HierarchyKey(*index->members.back(), last);
      HierarchyKey(component, added);
      if (!(last < added)) index->sorted = false;
    }
    index->members.push_back(&component);
  }
}

void Scene::UntrackComponent(Component& component) {
  // Erasing keeps the order of the rest, so a sorted index stays sorted.
  for (auto& index : tracked_) std::erase(index->members, &component);
}

// ---- scenes -----------------------------------------------------------------------------------

void Scene::KeepAcrossLoads(GameObject& object) {
  // The flag is kept on the root, because loading destroys whole root trees. An object moved under
  // another root later follows that root's flag.
  object.GetTransform().Root().GetGameObject().keepAcrossLoads_ = true;
}

bool Scene::IsKeptAcrossLoads(const GameObject& object) const {
  return object.GetTransform().Root().GetGameObject().keepAcrossLoads_;
}

void Scene::AddBootstrap(Builder bootstrap) {
  if (!bootstrap) return;
  // Once the bootstraps have run, a late one runs at once instead of waiting in a list that is not
  // read again.
  if (bootstrapped_) {
    DispatchScope scope(*this);
    try {
      bootstrap(*this);
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in scene bootstrap: ") + e.what());
    } catch (...) {
      Log::Error("Exception in scene bootstrap: unknown exception");
    }
    return;
  }
  bootstraps_.push_back(std::move(bootstrap));
}

void Scene::RunBootstraps() {
  if (bootstrapped_) return;
  // Set before the loop, so a bootstrap that adds another has it run immediately and one that
  // calls Build does not start the list over.
  bootstrapped_ = true;
  auto bootstraps = std::move(bootstraps_);
  bootstraps_.clear();
  for (auto& b : bootstraps) {
    try {
      b(*this);
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in scene bootstrap: ") + e.what());
    } catch (...) {
      Log::Error("Exception in scene bootstrap: unknown exception");
    }
  }
}

void Scene::Build(const Builder& builder) {
  DispatchScope scope(*this);
  RunBootstraps();
  // Counts nested builds. While it is above zero, OnComponentAdded and RefreshActivation hold
  // Awake back, and only the outermost Build goes on to deliver it. A builder that throws still
  // has what it created brought to life.
  ++building_;
  try {
    if (builder) builder(*this);
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception while building the scene: ") + e.what());
  } catch (...) {
    Log::Error("Exception while building the scene: unknown exception");
  }
  --building_;
  if (building_ > 0) return;
  all_.Merge();
  std::vector<Component*> batch;
  for (Component* c : all_.items)
    if (!c->awoken_ && !c->marked_ && !c->finalized_ && c->gameObject_->activeInHierarchy_)
      batch.push_back(c);
  for (Component* c : batch) {
    // Checked a second time because an Awake earlier in the batch may have changed this component.
    // Objects created by an Awake here are not in the batch; with building_ back at zero they are
    // handled as they are added.
    if (c->awoken_ || c->marked_ || c->finalized_ || !c->gameObject_->activeInHierarchy_) continue;
    c->awoken_ = true;
    Guard(*c, "Awake", [c] { c->Awake(); });
  }
  // Everything due an OnEnable, including kept objects the builder activated.
  all_.Merge();
  batch.clear();
  for (Component* c : all_.items)
    if (c->awoken_ && !c->enableDelivered_ && !c->finalized_) batch.push_back(c);
  for (Component* c : batch) Reconcile(*c);
}

void Scene::DestroyAllExceptKept(bool includeKept) {
  DispatchScope scope(*this);
  // Callbacks may create objects; repeat a few rounds until nothing is left.
  for (int round = 0; round < 8; ++round) {
    // Copied out first, since Finalize unlinks each root while this loop would still be walking
    // roots_. The limit on rounds ends the work even if an OnDestroy creates a new object each
    // time.
    std::vector<GameObject*> doomed;
    for (Transform* root : roots_)
      if (includeKept || !root->gameObject_->keepAcrossLoads_) doomed.push_back(root->gameObject_);
    if (doomed.empty()) return;
    for (GameObject* o : doomed) {
      if (o->finalized_) continue;
      Finalize(*o);
      Release(*o);
    }
  }
}

void Scene::Load(const Builder& builder) {
  DispatchScope scope(*this);
  // Runs before the old scene is cleared, so objects made by a bootstrap survive the first load
  // only if they are marked as kept. The call inside Build then finds nothing to do.
  RunBootstraps();
  DestroyAllExceptKept(false);
  Build(builder);
}

void Scene::Teardown() {
  if (tearingDown_) return;
  tearingDown_ = true;
  {
    DispatchScope scope(*this);
    routines_.StopEverything();
    // Every OnDisable first, then every OnDestroy, then the memory.
    for (int round = 0; round < 8 && !roots_.empty(); ++round) {
      std::vector<GameObject*> objects;
      // Takes all root trees as one batch, where Finalize would work root by root, so that an
      // OnDestroy does not run before the OnDisables of another tree.
      for (Transform* root : roots_) CollectSubtree(*root->gameObject_, objects);
      std::vector<Component*> components;
      for (GameObject* o : objects) {
        o->marked_ = true;
        o->life_->markedForDestroy = true;
        for (const auto& c : o->components_) {
          c->marked_ = true;
          c->RefreshUpdatable();
          c->life_->markedForDestroy = true;
          components.push_back(c.get());
        }
      }
      for (Component* c : components) c->finalized_ = true;
      for (Component* c : components) Reconcile(*c);
      for (Component* c : components)
        if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
      // Callbacks may have started routines on objects they created; those end before the memory
      // goes.
      routines_.StopEverything();
      for (GameObject* o : objects) {
        o->finalized_ = true;
        o->activeInHierarchy_ = false;
      }
      for (Component* c : components) c->life_->alive = false;
      for (GameObject* o : objects) o->life_->alive = false;
      // A copy again, because Unlink changes roots_.
      std::vector<GameObject*> roots;
      for (Transform* root : roots_) roots.push_back(root->gameObject_);
      for (GameObject* root : roots) {
        root->transform_->Unlink();
        Release(*root);
      }
    }
  }
  FlushGraveyard();
  routines_.StopEverything();
  // Frees objects still left after the last round, without callbacks from this method. The root
  // list goes after them, as it holds only plain pointers.
  objects_.clear();
  roots_.clear();
}

// ---- frame phases -----------------------------------------------------------------------------

void Scene::RunStarts() {
  // A Start may enable or create components whose own Start is then queued; the outer loop runs
  // those in the same call.
  while (!startQueue_.empty()) {
    startBatch_.swap(startQueue_);
    std::sort(startBatch_.begin(), startBatch_.end(), &Scene::RunsBefore);
    for (Component* c : startBatch_) {
      // Cleared even when the component is skipped below. One that was disabled before its Start
      // can then be queued again when it is next enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->enableDelivered_ || c->marked_ || c->finalized_) continue;
      c->started_ = true;
      c->RefreshUpdatable();
      Guard(*c, "Start", [c] { c->Start(); });
    }
    startBatch_.clear();
  }
}

void Scene::RunUpdates() {
  // Components added since the last merge join the lists here. One that is created later in the
  // frame stays pending, so its late update also waits for a following merge.
  all_.Merge();
  updates_.Merge();
  lateUpdates_.Merge();
  // Nothing merges or purges the list while the frame runs, so its storage stays put. Each run
  // of neighbours of one class goes through one loop of that class's.
  const FrameEntry* items = updates_.items.data();
  const size_t count = updates_.items.size();
  // Each step jumps over a whole run: calls A, A, B become one call with 2 entries and one with 1.
  // A, B, A stays three calls, because grouping never overrides execution order.
  for (size_t i = 0; i < count; i += items[i].run) items[i].call(items + i, items[i].run);
}

void Scene::RunRoutines() { routines_.RunFrame(); }

void Scene::RunLateUpdates() {
  const FrameEntry* items = lateUpdates_.items.data();
  const size_t count = lateUpdates_.items.size();
  for (size_t i = 0; i < count; i += items[i].run) items[i].call(items + i, items[i].run);
}

template <class F>
void Scene::Broadcast(const char* what, F&& call) {
  DispatchScope scope(*this);
  all_.Merge();
  // A copy, so components created by a callback do not receive this message. The state is tested
  // just before each call, which leaves out those disabled or finalized by an earlier receiver.
  const std::vector<Component*> snapshot = all_.items;
  for (Component* c : snapshot)
    if (c->enableDelivered_ && !c->finalized_) Guard(*c, what, [&] { call(*c); });
}

void Scene::SendApplicationPause(bool paused) {
  Broadcast("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::SendApplicationFocus(bool focused) {
  Broadcast("OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Scene::SendApplicationQuit() {
  Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace eng
