/*
 * Keeps a tree of placements in which nodes store local values and world values are recomputed by
 * walking up the parent chain on each request. Points go outwards through TransformPoint, which
 * scales, rotates, then translates at each level; InverseTransformPoint undoes those steps in
 * reverse. Sibling order lives in the parent's children_ or, for roots, in the scene's roots_, so
 * code that reads or edits it first picks one of those lists. The local setters end in
 * OnTransformChanged, where derived transforms react.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {

Vector3 RotateZ(Vector3 v, float degrees) {
  if (degrees == 0.f) return v;
  const float r = degrees * Mathf::kDeg2Rad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// An axis scaled to zero has no inverse, so it yields 0 instead of infinity or NaN.
float SafeDivide(float a, float b) { return b != 0.f ? a / b : 0.f; }

}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
  const std::vector<Transform*>& siblings =
      parent_ != nullptr ? parent_->children_ : GetGameObject().GetScene().roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // A transform missing from the list also reports 0, the same as a first sibling.
  return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& siblings =
      parent_ != nullptr ? parent_->children_ : GetGameObject().GetScene().roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  const int count = static_cast<int>(siblings.size());
  // The list holds at least this transform here, so the upper bound is never negative.
  index = std::clamp(index, 0, count - 1);
  const int current = static_cast<int>(it - siblings.begin());
  if (index == current) return;
  siblings.erase(it);
  // The index is the final position, counted after the removal: moving A to 2 in [A, B, C] leaves
  // [B, C], then gives [B, C, A].
  siblings.insert(siblings.begin() + index, this);
  GetGameObject().GetScene().HierarchyOrderChanged();
  if (parent_ != nullptr) parent_->OnTransformChildrenChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // World values must be read before relinking, because they are computed through the old parent
  // chain.
  const Vector3 worldPosition = worldPositionStays ? Position() : Vector3{};
  const float worldEulerZ = worldPositionStays ? EulerZ() : 0.f;
  const Vector3 worldScale = worldPositionStays ? LossyScale() : Vector3{};
  Scene& scene = GetGameObject().GetScene();
  Scene::DispatchScope scope(scene);
  if (!scene.ReparentChecked(*this, parent)) return;
  if (worldPositionStays) {
    const Vector3 parentScale = parent != nullptr ? parent->LossyScale() : Vector3::One();
    // Rotation and scale are written directly so that SetLocalPosition below sends a single change
    // notification with all three values in place. A world angle of 90 under a parent at 30
    // becomes a local 60.
    localEulerZ_ = worldEulerZ - (parent != nullptr ? parent->EulerZ() : 0.f);
    localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                   SafeDivide(worldScale.z, parentScale.z)};
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(worldPosition)
                                       : worldPosition);
  }
  OnTransformParentChanged();
  scene.RefreshActivation(GetGameObject());
}

// Leaves this transform in neither list until LinkUnder places it again.
void Transform::Unlink() {
  std::vector<Transform*>& siblings =
      parent_ != nullptr ? parent_->children_ : GetGameObject().GetScene().roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it != siblings.end()) siblings.erase(it);
  parent_ = nullptr;
  ++GetGameObject().GetScene().linkVersion_;
}

void Transform::LinkUnder(Transform* parent, int index) {
  // A bare new object holds nothing whose order could change.
  if (GetGameObject().ComponentCount() > 1 || !children_.empty())
    GetGameObject().GetScene().HierarchyOrderChanged();
  parent_ = parent;
  ++GetGameObject().GetScene().linkVersion_;
  std::vector<Transform*>& siblings =
      parent != nullptr ? parent->children_ : GetGameObject().GetScene().roots_;
  // A negative index, or one at or past the end, appends.
  if (index < 0 || index >= static_cast<int>(siblings.size())) {
    siblings.push_back(this);
  } else {
    siblings.insert(siblings.begin() + index, this);
  }
}

void Transform::SetLocalPosition(Vector3 position) {
  localPosition_ = position;
  OnTransformChanged();
}

void Transform::SetLocalEulerZ(float degrees) {
  localEulerZ_ = degrees;
  OnTransformChanged();
}

void Transform::SetLocalScale(Vector3 scale) {
  localScale_ = scale;
  OnTransformChanged();
}

Vector3 Transform::Position() const {
  return parent_ != nullptr ? parent_->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

// The sum is not wrapped: 270 under a parent at 180 gives 450.
float Transform::EulerZ() const {
  float z = 0.f;
  for (const Transform* t = this; t != nullptr; t = t->parent_) z += t->localEulerZ_;
  return z;
}

void Transform::SetEulerZ(float degrees) {
  SetLocalEulerZ(degrees - (parent_ != nullptr ? parent_->EulerZ() : 0.f));
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t != nullptr; t = t->parent_)
    s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
  return s;
}

Vector3 Transform::Right() const { return RotateZ(Vector3::Right(), EulerZ()); }

Vector3 Transform::Up() const { return RotateZ(Vector3::Up(), EulerZ()); }

void Transform::SetRight(Vector3 direction) {
  // A direction with no x or y has no angle, so the rotation stays as it is.
  if (direction.x == 0.f && direction.y == 0.f) return;
  SetEulerZ(std::atan2(direction.y, direction.x) * Mathf::kRad2Deg);
}

void Transform::SetUp(Vector3 direction) {
  if (direction.x == 0.f && direction.y == 0.f) return;
  // Up lies 90 degrees ahead of right, so pointing it along (1, 0) needs 0 - 90 = -90.
  SetEulerZ(std::atan2(direction.y, direction.x) * Mathf::kRad2Deg - 90.f);
}

// With scale 2, rotation 90 and position (5, 0), local (1, 0) scales to (2, 0), turns to about (0,
// 2) and lands at (5, 2) in the parent's space.
Vector3 Transform::TransformPoint(Vector3 localPoint) const {
  const Vector3 scaled{localPoint.x * localScale_.x, localPoint.y * localScale_.y,
                       localPoint.z * localScale_.z};
  const Vector3 inParent = RotateZ(scaled, localEulerZ_) + LocalPosition();
  return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
  // The recursion undoes the outermost ancestor first, bringing the point into the parent's space
  // before this level's own values apply.
  const Vector3 inParent =
      parent_ != nullptr ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
  const Vector3 unrotated = RotateZ(inParent - LocalPosition(), -localEulerZ_);
  return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
          SafeDivide(unrotated.z, localScale_.z)};
}

}  // namespace eng
