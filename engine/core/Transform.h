#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace eng {

// Placement of a GameObject: parent, ordered children (later siblings draw above), local
// position, rotation about z in degrees and local scale. Every object has exactly one, added
// first; UI objects carry a RectTransform (engine/ui) derived from this class.
class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  Transform* Parent() const { return parent_; }
  // Re-parents (nullptr makes it a root). With worldPositionStays the world position, rotation
  // and scale are kept, otherwise the local values. Refused (logged) for a parent inside this
  // subtree, or while this object or the new parent is being destroyed. Active-in-hierarchy
  // changes run OnEnable/OnDisable as SetActive does.
  virtual void SetParent(Transform* parent, bool worldPositionStays = true);

  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& Root();

  virtual Vector3 LocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 position);
  float LocalEulerZ() const { return localEulerZ_; }
  void SetLocalEulerZ(float degrees);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale);

  Vector3 Position() const;
  void SetPosition(Vector3 position);
  float EulerZ() const;
  void SetEulerZ(float degrees);
  // Product of the scales up the chain (rotation skew ignored).
  Vector3 LossyScale() const;

  // World axes (rotation about z only): right = +x, up = +y, forward = +z.
  Vector3 Right() const;
  Vector3 Up() const;
  Vector3 Forward() const { return Vector3::Forward(); }
  // Turns the object about z so its right (or up) axis points along the direction's x, y.
  void SetRight(Vector3 direction);
  void SetUp(Vector3 direction);

  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;

  // True for the UI's rect transforms: a cheaper test than a cast on walks over many nodes.
  virtual bool IsRectTransform() const { return false; }

 protected:
  // Hooks for derived transforms.
  virtual void OnTransformChanged() {}
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}
  void NotifyChanged() { OnTransformChanged(); }
  // Stores the local position without notifying (for derived transforms that compute it).
  void StoreLocalPosition(Vector3 position) { localPosition_ = position; }

 private:
  friend class Scene;
  friend class GameObject;

  void Unlink();
  void LinkUnder(Transform* parent, int index);

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  float localEulerZ_ = 0.f;
  Vector3 localScale_{1.f, 1.f, 1.f};
};

}  // namespace eng
