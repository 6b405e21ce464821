/*
 * Forwards a component's requests to its object and scene, which holds the routines. Apart from
 * SetEnabled and IsActiveAndEnabled, these calls dereference gameObject_ unchecked, so they need
 * an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

Scene& Component::GetScene() const { return gameObject_->GetScene(); }

const std::string& Component::Name() const { return gameObject_->Name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attachment only the flag is stored, since there is no scene to reconcile with.
  if (gameObject_ == nullptr) return;
  Scene& scene = GetScene();
  Scene::DispatchScope scope(scene);
  scene.Reconcile(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && gameObject_ != nullptr && gameObject_->ActiveInHierarchy() && !finalized_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Scene& scene = GetScene();
  Scene::DispatchScope scope(scene);
  return scene.routines_.Start(std::move(routine), *this);
}

void Component::StopRoutine(const RoutineHandle& handle) { GetScene().routines_.Stop(handle); }

void Component::StopAllRoutines() { GetScene().routines_.StopAll(*this); }

}  // namespace eng
