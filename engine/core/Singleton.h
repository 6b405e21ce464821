#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace eng {

// Scene singleton helper: class AudioManager : public Component, public Singleton<AudioManager>.
// Call ClaimOrDestroySelf first in Awake (return when it answers false) and ReleaseIfInstance in
// OnDestroy. The first live instance wins; one marked for destruction no longer blocks a newcomer.
template <class T>
class Singleton {
 public:
  static T* Instance() { return instance_.Get(); }
  static bool HasInstance() { return instance_.Get() != nullptr; }

 protected:
  // False for a duplicate, which has then destroyed its own object.
  bool ClaimOrDestroySelf(bool keepAcrossLoads) {
    T* self = static_cast<T*>(this);
    if (instance_.IsAlive() && instance_.Get() != self) {
      self->GetScene().Destroy(self->GetGameObject());
      return false;
    }
    instance_ = Ref<T>(self);
    if (keepAcrossLoads) self->GetScene().KeepAcrossLoads(self->GetGameObject());
    return true;
  }
  void ReleaseIfInstance() {
    if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace eng
