#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/SlabAllocator.h"

namespace eng {

class GameObject;
class Transform;
class Scene;
namespace detail {
template <class T>
struct FrameCalls;
}  // namespace detail

// Behaviour attached to a GameObject. Lifecycle, run by the scene and each call guarded:
// Awake once (when added to an object active in the hierarchy, else at the object's first
// activation), OnEnable/OnDisable whenever its active-and-enabled state changes, Start once at
// the start step of the first frame in which it is active and enabled, then Update and
// LateUpdate every frame while active and enabled, OnDestroy once when freed (only if it woke).
// The constructor runs before the component is attached: use Awake for set-up that needs the
// object.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  // Components of one size are allocated side by side, so the frame's update loop walks memory
  // in order instead of all over the heap.
  static void* operator new(std::size_t size) { return SlabAllocator::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    SlabAllocator::Free(block, size);
  }
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
  }
  static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(block, size, align);
  }

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  // The object's name.
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Lower runs earlier in every phase; read once when the component is added.
  virtual int ExecutionOrder() const { return 0; }

  // Starts a routine hosted by this component and runs its first segment inside the call. The
  // routine stops when this component's object goes inactive in the hierarchy or this component
  // is destroyed; disabling the component alone does not stop it. Refused (logged, empty
  // handle) when the object is inactive in the hierarchy or the component is being destroyed.
  RoutineHandle StartRoutine(Routine routine);
  // Stops the routine of the handle (whichever component hosts it); no-op when already over.
  void StopRoutine(const RoutineHandle& handle);
  // Stops every routine hosted by this component.
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineScheduler;
  template <class T>
  friend struct detail::FrameCalls;

  // Enabled and delivered, started and not marked: kept as one flag, read for every component
  // each Update and LateUpdate.
  bool Updatable() const { return updatable_; }
  void RefreshUpdatable() { updatable_ = enableDelivered_ && started_ && !marked_; }

  // First, so that it shares the object's first cache line with the virtual table pointer.
  bool updatable_ = false;
  GameObject* gameObject_ = nullptr;
  uint64_t creationSeq_ = 0;
  int executionOrder_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableDelivered_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool marked_ = false;
  bool finalized_ = false;
  bool hasUpdate_ = true;
  bool hasLateUpdate_ = true;
  std::vector<detail::RoutineRecord*> routines_;
};

}  // namespace eng
