#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

namespace detail {
// An entry of the frame's update or late-update list. `run` is set at the first entry of a run
// of neighbours sharing `call`: the number of entries in that run.
struct FrameEntry;
// Calls the callback on each of `count` entries from `entries` that is still updatable when
// reached, each call guarded.
using FrameCall = void (*)(const FrameEntry* entries, size_t count);
struct FrameEntry {
  Component* component;
  FrameCall call;
  size_t run = 1;
};

// Logs the exception being handled as thrown by `what` of the component, as every guarded
// callback does.
void ReportCallbackFailure(const Component& component, const char* what);

// The loops over a run of components of class T. A component made by AddComponent<T> is exactly
// a T, so its own callback is called without a virtual dispatch; when it cannot be named here
// (ambiguous or not public) the call goes through the virtual table.
template <class T>
struct FrameCalls {
  static void Update(const FrameEntry* entries, size_t count) {
    Each(entries, count, "Update", [](Component& c) {
      if constexpr (requires { &T::Update; }) {
        static_cast<T&>(c).T::Update();
      } else {
        c.Update();
      }
    });
  }
  static void LateUpdate(const FrameEntry* entries, size_t count) {
    Each(entries, count, "LateUpdate", [](Component& c) {
      if constexpr (requires { &T::LateUpdate; }) {
        static_cast<T&>(c).T::LateUpdate();
      } else {
        c.LateUpdate();
      }
    });
  }

 private:
  template <class Call>
  [[gnu::always_inline]] static void Each(const FrameEntry* entries, size_t count, const char* what,
                                          Call call) {
    for (size_t i = 0; i < count; ++i) {
      Component& c = *entries[i].component;
      if (!c.Updatable()) continue;
      try {
        call(c);
      } catch (...) {
        ReportCallbackFailure(c, what);
      }
    }
  }
};

// Classes that keep the base's empty callbacks are left out of the frame's lists.
template <class T>
concept KeepsEmptyUpdate = requires {
  &T::Update;
}
&&std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept KeepsEmptyLateUpdate = requires {
  &T::LateUpdate;
}
&&std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

// The frame's loop for T's callback, or nullptr when T keeps the base's empty one.
template <class T>
constexpr FrameCall UpdateCall() {
  if constexpr (KeepsEmptyUpdate<T>) {
    return nullptr;
  } else {
    return &FrameCalls<T>::Update;
  }
}
template <class T>
constexpr FrameCall LateUpdateCall() {
  if constexpr (KeepsEmptyLateUpdate<T>) {
    return nullptr;
  } else {
    return &FrameCalls<T>::LateUpdate;
  }
}
}  // namespace detail

// A scene object: a name, an own active flag, a Transform and components. Owned by the Scene;
// create with Scene::CreateObject, hold past a call through Ref<GameObject>.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable (and a first Awake) inside the call for every component whose state
  // changes; routines hosted on objects that go inactive stop.
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  // The transform as a derived type (RectTransform), or nullptr.
  template <class T>
  T* GetTransformAs() const {
    return dynamic_cast<T*>(transform_);
  }
  Scene& GetScene() const { return *scene_; }

  // Adds a component; when the object is active in the hierarchy its Awake and OnEnable run
  // inside the call (not while a scene is being built, which wakes everything afterwards).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from eng::Component");
    static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), detail::UpdateCall<T>(), detail::LateUpdateCall<T>());
    return ref;
  }

  // Type queries match subclasses; components being destroyed stay visible until freed.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T& GetOrAddComponent() {
    if (T* existing = GetComponent<T>()) return *existing;
    return AddComponent<T>();
  }
  // This object first, then its descendants depth first in sibling order. Without
  // includeInactive, objects inactive in the hierarchy (and their subtrees) are skipped.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->Children())
      if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
        return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors nearest first. Without includeInactive, objects
  // inactive in the hierarchy are skipped.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o != nullptr; o = o->ParentObject()) {
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  // First direct child with this name, or nullptr.
  GameObject* FindChild(std::string_view name) const;
  GameObject* ParentObject() const;

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Bumped whenever a component is added or removed, so caches of an object's components can
  // tell they are current without visiting each one.
  std::uint32_t ComponentsVersion() const { return componentsVersion_; }
  Component& ComponentAt(int index) const { return *components_[static_cast<size_t>(index)]; }

 private:
  friend class Scene;
  friend class Transform;

  GameObject(Scene& scene, std::string name);

  void Attach(std::unique_ptr<Component> component, detail::FrameCall update,
              detail::FrameCall lateUpdate);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_->Children())
      child->GetGameObject().CollectInChildren(out, includeInactive);
  }

  Scene* scene_ = nullptr;
  std::string name_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t componentsVersion_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool marked_ = false;
  bool finalized_ = false;
  bool keepAcrossLoads_ = false;
  size_t sceneIndex_ = 0;
};

}  // namespace eng
