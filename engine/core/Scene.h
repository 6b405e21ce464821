#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transform.h"

namespace eng {

class Engine;
class RectTransform;

// Owns every scene object. Runs the lifecycle (wake, enable, start, update, late update,
// destruction at the end of the frame) for the engine, guarding each callback: an exception is
// logged as an error naming the component's class and the frame goes on.
class Scene {
 public:
  using Builder = std::function<void(Scene&)>;

  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene of the current engine, or nullptr.
  static Scene* Current();
  Engine& GetEngine() const { return engine_; }

  // A new active object with a plain Transform, last among the parent's children (or the roots).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject& CreateObject(std::string name, GameObject& parent) {
    return CreateObject(std::move(name), &parent.GetTransform());
  }
  // Same, with a derived transform type.
  template <class TTransform>
  GameObject& CreateObjectWith(std::string name, Transform* parent = nullptr) {
    static_assert(std::is_base_of_v<Transform, TTransform>, "needs a Transform type");
    return CreateObjectImpl(std::move(name), parent, std::make_unique<TTransform>());
  }
  // An object whose transform is a RectTransform (include engine/ui/RectTransform.h to use).
  template <class TRect = RectTransform>
  GameObject& CreateUIObject(std::string name, Transform* parent = nullptr) {
    return CreateObjectWith<TRect>(std::move(name), parent);
  }
  template <class TRect = RectTransform>
  GameObject& CreateUIObject(std::string name, GameObject& parent) {
    return CreateObjectWith<TRect>(std::move(name), &parent.GetTransform());
  }

  // Marks the object (with its subtree) or component now; it takes no more updates, starts or
  // routine steps, stays in the hierarchy and in queries, and at the end of the frame gets
  // OnDisable and OnDestroy and is freed. Safe from inside its own callbacks.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Runs the destruction callbacks now and detaches the object at once. Inside a callback the
  // memory is released when the outermost call returns, so frames on the stack stay valid.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);

  // The root hierarchy holding the object survives Load.
  void KeepAcrossLoads(GameObject& object);
  bool IsKeptAcrossLoads(const GameObject& object) const;

  // Runs once, before the first Build or Load.
  void AddBootstrap(Builder bootstrap);
  // Creates the scene's objects with the builder, then wakes every component on an active object
  // (execution order, then creation order), then enables them in the same order. Start follows
  // at the next frame.
  void Build(const Builder& builder);
  // Destroys every object not kept across loads (callbacks included), then builds.
  void Load(const Builder& builder);

  // First match in hierarchy order (roots in order, depth first). Without includeInactive only
  // objects active in the hierarchy count. Objects being destroyed still count until freed.
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (Transform* root : roots_)
      if (T* found = root->GetGameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Transform* root : roots_) root->GetGameObject().CollectInChildren(out, includeInactive);
    return out;
  }

  // The list FindAll<T>() returns, read from an index instead of a walk of the whole scene, for
  // per-frame queries of a few kinds of component (cameras, renderers) among many objects. The
  // first call for a type walks the scene once; from then on components of that type join the
  // index when added and leave it when freed, and its order is sorted again only after an
  // object holding components or children changes parent or sibling place. `visit(T&)` sees
  // the components in hierarchy order and must not add or free any.
  template <class T, class F>
  void ForEachTracked(F&& visit) {
    TrackedIndex& index = Tracked(
        typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    for (Component* c : index.members)
      if (c->gameObject_->activeInHierarchy_) visit(*static_cast<T*>(c));
  }
  template <class T>
  std::vector<T*> FindAllTracked() {
    std::vector<T*> out;
    ForEachTracked<T>([&](T& c) { out.push_back(&c); });
    return out;
  }

  const std::vector<Transform*>& Roots() const { return roots_; }
  // Bumped whenever a transform is linked under a parent or unlinked from one (created,
  // reparented, destroyed): caches of values that depend on a transform's ancestors compare it.
  uint64_t LinkVersion() const { return linkVersion_; }
  int ObjectCount() const { return static_cast<int>(objects_.size()); }
  RoutineScheduler& Routines() { return routines_; }
  bool IsBuilding() const { return building_ > 0; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class RoutineScheduler;

  // Components sorted by (execution order, creation order). Additions wait in `pending` until the
  // next merge so that iteration is never disturbed; dead entries are nulled, then compacted.
  template <class Item>
  struct OrderedList {
    std::vector<Item> items;
    std::vector<Item> pending;
    void Add(Item item) { pending.push_back(item); }
    void Merge() {
      if (!pending.empty()) MergePending();
    }
    void MergePending();
    void Purge();
  };
  using FrameEntry = detail::FrameEntry;
  static Component* ComponentOf(Component* c) { return c; }
  static Component* ComponentOf(const FrameEntry& e) { return e.component; }
  static void MarkRuns(std::vector<Component*>&) {}
  static void MarkRuns(std::vector<FrameEntry>& entries);

  // Counts nested entry points; memory of objects destroyed immediately is released when the
  // outermost one ends.
  struct DispatchScope {
    explicit DispatchScope(Scene& s) : scene(s) { ++scene.dispatchDepth_; }
    ~DispatchScope() {
      if (--scene.dispatchDepth_ == 0) scene.FlushGraveyard();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    Scene& scene;
  };

  // Components of one type (subclasses included) in hierarchy order once `Tracked` returns it.
  struct TrackedIndex {
    const std::type_info* type = nullptr;
    bool (*matches)(const Component&) = nullptr;
    std::vector<Component*> members;
    bool sorted = false;
    uint64_t sortedAtOrder = 0;
  };

  explicit Scene(Engine& engine);

  TrackedIndex& Tracked(const std::type_info& type, bool (*matches)(const Component&));
  void SortTracked(TrackedIndex& index) const;
  // Where a component stands in hierarchy order, as a key that compares lexicographically.
  void HierarchyKey(const Component& component, std::vector<int>& key) const;
  void TrackComponent(Component& component);
  void UntrackComponent(Component& component);
  // Called when a transform is linked somewhere: the order of what it holds may have changed.
  void HierarchyOrderChanged() { ++hierarchyOrder_; }

  GameObject& CreateObjectImpl(std::string name, Transform* parent,
                               std::unique_ptr<Transform> transform);
  void RegisterComponent(Component& component, detail::FrameCall update,
                         detail::FrameCall lateUpdate);
  void OnComponentAdded(Component& component);
  void RefreshActivation(GameObject& root);
  void Reconcile(Component& component);
  void QueueStart(Component& component);
  void MarkSubtree(GameObject& object);
  void MarkComponent(Component& component);
  void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
  void Finalize(GameObject& root);
  void Finalize(Component& component);
  void Release(GameObject& root);
  void Release(Component& component);
  void FlushGraveyard() {
    if (!graveyardObjects_.empty() || !graveyardComponents_.empty()) FlushGraveyardNow();
  }
  void FlushGraveyardNow();
  bool ReparentChecked(Transform& child, Transform* parent);
  static bool RunsBefore(const Component* a, const Component* b);
  void RunBootstraps();
  void DestroyAllExceptKept(bool includeKept);

  template <class F>
  void Guard(Component& component, const char* what, F&& call);
  // Calls `call(c)` on every enabled component, over a snapshot so callbacks may add or destroy.
  template <class F>
  void Broadcast(const char* what, F&& call);

  // Frame phases, run by Engine.
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunLateUpdates();
  void ProcessDestroyed();
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  void Teardown();

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  OrderedList<Component*> all_;
  OrderedList<FrameEntry> updates_;
  OrderedList<FrameEntry> lateUpdates_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> startBatch_;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  std::vector<Builder> bootstraps_;
  std::vector<std::unique_ptr<TrackedIndex>> tracked_;
  uint64_t hierarchyOrder_ = 0;
  uint64_t linkVersion_ = 0;
  RoutineScheduler routines_;
  uint64_t nextSeq_ = 1;
  int nextInstanceId_ = 1;
  int building_ = 0;
  int dispatchDepth_ = 0;
  bool bootstrapped_ = false;
  bool tearingDown_ = false;
};

}  // namespace eng
