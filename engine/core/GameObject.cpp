/*
 * Covers what a game object does through its scene and transform: taking in components, switching
 * its active flag and finding relatives. The object owns its components, while the scene is told
 * of each one and works out activation.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Newest first, so the transform (always first) goes last.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A finalized object still records the flag but no longer asks the scene to refresh.
  if (finalized_) return;
  scene_->RefreshActivation(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (Transform* child : transform_->Children())
    if (child->GetGameObject().Name() == name) return &child->GetGameObject();
  return nullptr;
}

GameObject* GameObject::ParentObject() const {
  Transform* parent = transform_->Parent();
  return parent != nullptr ? &parent->GetGameObject() : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, detail::FrameCall update,
                        detail::FrameCall lateUpdate) {
  // Taken before the move below, which leaves the pointer empty.
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  ++componentsVersion_;
  scene_->RegisterComponent(c, update, lateUpdate);
  scene_->OnComponentAdded(c);
}

}  // namespace eng
