#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace eng {

// Weak handle to a scene object or component. Reads empty once the object has been freed (at the
// end of the frame in which it was destroyed, or at once for DestroyImmediate); in the meantime
// IsMarkedForDestroy tells that it is going.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  template <class U>
  requires std::is_convertible_v<U*, T*> && std::is_convertible_v<U*, const Object*> Ref(
      U* object)  // NOLINT(google-explicit-constructor)
      : ptr_(object), life_(object ? static_cast<const Object*>(object)->life_ : nullptr) {}

  template <class U>
  requires std::is_convertible_v<U*, T*> && std::is_convertible_v<U*, const Object*> Ref(U& object)
      : Ref(&object) {}  // NOLINT(google-explicit-constructor)

  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : ptr_(other.ptr_), life_(other.life_) {}  // NOLINT

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Present and not marked for destruction.
  bool IsAlive() const { return Get() != nullptr && !life_->markedForDestroy; }
  bool IsMarkedForDestroy() const { return Get() != nullptr && life_->markedForDestroy; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;

  T* ptr_ = nullptr;
  std::shared_ptr<const detail::LifeState> life_;
};

}  // namespace eng
