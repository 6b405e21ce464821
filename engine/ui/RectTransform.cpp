/*
 * Works out rectangles and matrices on demand from anchors, pivot, anchored position and size
 * delta. Setters store a value, raise the shared sizeChanges counter if a size may depend on it,
 * notify, and mark the canvas layout dirty where layout is affected. Reads then pull: a size asks
 * the parent for its size, up the chain, and is kept until the counter or the scene's link version
 * moves. Screen mapping climbs the same parent chain, multiplying local matrices until it meets a
 * screen-space canvas root or the top.
 */
#include "engine/ui/RectTransform.h"

#include <bit>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

namespace {

const RectTransform* AsRect(const Transform* t) { return RectTransform::Of(t); }

float AxisOf(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Counts changes of any rect transform's size delta or anchors: a kept size is stale once it
// moves, since the change may be in an ancestor.
std::uint64_t sizeChanges = 0;

// Compares bit patterns, so 0 and -0 differ while a NaN matches an identical NaN.
bool SameBits(Vector2 a, Vector2 b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

}  // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

void RectTransform::SetAnchorMin(Vector2 value) {
  if (anchorMin_ == value) return;
  anchorMin_ = value;
  ++sizeChanges;
  NotifyChanged();
  MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(Vector2 value) {
  if (anchorMax_ == value) return;
  anchorMax_ = value;
  ++sizeChanges;
  NotifyChanged();
  MarkLayoutDirty();
}

// Writes both anchors before notifying, so listeners never see one new anchor beside one old, and
// layout is marked once.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (anchorMin_ == min && anchorMax_ == max) return;
  anchorMin_ = min;
  anchorMax_ = max;
  ++sizeChanges;
  NotifyChanged();
  MarkLayoutDirty();
}

// The size formula does not read the pivot, so sizeChanges stays as it is and kept sizes remain
// valid.
void RectTransform::SetPivot(Vector2 value) {
  if (pivot_ == value) return;
  pivot_ = value;
  NotifyChanged();
  MarkLayoutDirty();
}

// A move changes no size, so neither the counter nor the canvas layout is touched.
void RectTransform::SetAnchoredPosition(Vector2 value) {
  if (anchoredPosition_ == value) return;
  anchoredPosition_ = value;
  NotifyChanged();
}

void RectTransform::SetSizeDelta(Vector2 value) {
  if (sizeDelta_ == value) return;
  sizeDelta_ = value;
  ++sizeChanges;
  NotifyChanged();
  MarkLayoutDirty();
}

// With position 10, size delta 100 and pivot 0.5 on one axis, this gives 10 - 50 = -40 and
// OffsetMax gives 60.
Vector2 RectTransform::OffsetMin() const {
  return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

// Moves the lower corner while the upper one stays. From position 10, size delta 100, pivot 0.5, a
// new value of -20 makes offset 20, size 80 and position 20, so OffsetMax is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 offset = value - OffsetMin();
  const Vector2 size = sizeDelta_ - offset;
  const Vector2 position = anchoredPosition_ + Vector2::Scale(offset, Vector2::One() - pivot_);
  SetSizeDelta(size);
  SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - OffsetMax();
  const Vector2 size = sizeDelta_ + offset;
  // Growing the size by the offset also pushes the lower corner down by offset times pivot; this
  // shift cancels that.
  const Vector2 position = anchoredPosition_ + Vector2::Scale(offset, pivot_);
  SetSizeDelta(size);
  SetAnchoredPosition(position);
}

const RectTransform* RectTransform::RectParent() const {
  const Transform* parent = Parent();
  // The flag forces a new lookup after a parent change, even if the new parent sits at the
  // remembered address.
  if (!parentCached_ || parent != cachedParent_) {
    cachedParent_ = parent;
    cachedRectParent_ = AsRect(parent);
    parentCached_ = true;
  }
  return cachedRectParent_;
}

Vector2 RectTransform::ParentSize() const {
  const RectTransform* parent = RectParent();
  return parent ? parent->GetRect().Size() : Vector2{};
}

// Recurses through ParentSize and the parent's GetRect. With a parent 800 wide, anchors 0.25 and
// 0.75 and size delta -20, the width is 800 * 0.5 - 20 = 380. Both counters must match for a kept
// size to be used: one covers edits to sizes and anchors, the other changed parent links.
Vector2 RectTransform::Size() const {
  const std::uint64_t links = GetGameObject().GetScene().LinkVersion();
  if (!sizeKept_ || sizeAtChanges_ != sizeChanges || sizeAtLinks_ != links) {
    size_ = Vector2::Scale(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
    sizeAtChanges_ = sizeChanges;
    sizeAtLinks_ = links;
    sizeKept_ = true;
  }
  return size_;
}

// The pivot is the local origin, so a 100 x 50 rectangle with pivot (0.5, 0) starts at (-50, 0).
Rect RectTransform::GetRect() const {
  const Vector2 size = Size();
  return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The pivot picks the point between the two anchors, in the parent's local space. For a parent
// from -400 to 400, anchors 0 and 1 and pivot 0.25, that is -400 + 800 * 0.25 = -200. Without a
// rect parent it is zero, and the anchored position equals the local one.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = RectParent();
  if (!parent) return {};
  const Rect pr = parent->GetRect();
  return {pr.x + pr.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
          pr.y + pr.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

Vector3 RectTransform::LocalPosition() const {
  const Vector2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, z_};
}

// Inverse of LocalPosition: takes the anchor reference off x and y, while z is stored unchanged
// because anchors have no depth.
void RectTransform::SetLocalPosition(Vector3 position) {
  const Vector2 reference = AnchorReference();
  const Vector2 anchored{position.x - reference.x, position.y - reference.y};
  if (anchored == anchoredPosition_ && position.z == z_) return;
  anchoredPosition_ = anchored;
  z_ = position.z;
  StoreLocalPosition(position);
  NotifyChanged();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = GetRect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Affine2D m = ScreenMatrix();
  auto corners = GetLocalCorners();
  for (auto& c : corners) {
    const Vector2 p = m.Apply({c.x, c.y});
    c = Vector3{p.x, p.y, 0};
  }
  return corners;
}

// Solves the size formula for the size delta: with a parent 800 wide and anchors 0.25 and 0.75, a
// wanted width of 300 needs 300 - 400 = -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int a = static_cast<int>(axis);
  Vector2 delta = sizeDelta_;
  SetAxis(delta, a,
          size - AxisOf(ParentSize(), a) * (AxisOf(anchorMax_, a) - AxisOf(anchorMin_, a)));
  SetSizeDelta(delta);
}

// Both anchors collapse onto the edge, so the size delta becomes the size itself. For Right with
// inset 10, size 100 and pivot 0.5, the position is -10 - 50 = -60, and the rectangle spans -110
// to -10 from that edge.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  Vector2 min = anchorMin_, max = anchorMax_;
  SetAxis(min, axis, anchor);
  SetAxis(max, axis, anchor);
  Vector2 delta = sizeDelta_;
  SetAxis(delta, axis, size);
  Vector2 position = anchoredPosition_;
  const float pivot = AxisOf(pivot_, axis);
  SetAxis(position, axis, end ? -inset - size * (1.0f - pivot) : inset + size * pivot);
  // Must be read before the fields are overwritten below. A call that only moves the rectangle
  // notifies but leaves the layout alone.
  const bool changed = !(min == anchorMin_ && max == anchorMax_ && delta == sizeDelta_);
  // Bits, not ==: a zero that changes sign is still written, and may show in the size.
  if (!SameBits(min, anchorMin_) || !SameBits(max, anchorMax_) || !SameBits(delta, sizeDelta_)) {
    ++sizeChanges;
  }
  anchorMin_ = min;
  anchorMax_ = max;
  sizeDelta_ = delta;
  anchoredPosition_ = position;
  NotifyChanged();
  if (changed) MarkLayoutDirty();
}

Affine2D RectTransform::LocalMatrix() const {
  const Vector3 p = LocalPosition();
  const Vector3 s = LocalScale();
  return Affine2D::FromTrs({p.x, p.y}, LocalEulerZ(), {s.x, s.y});
}

// At each step m maps this element's local space into node's, so every outer matrix goes on the
// left.
Affine2D RectTransform::ScreenMatrix() const {
  const RectTransform* node = this;
  Affine2D m;
  while (true) {
    // Tested before node's own LocalMatrix is applied, because the root matrix takes the place of
    // the canvas rectangle's placement.
    if (node->canvasRoot_ != nullptr && node->canvasRoot_->IsScreenSpace()) {
      return node->canvasRoot_->RootMatrix() * m;
    }
    const RectTransform* parent = node->RectParent();
    if (!parent) {
      // Top of a UI chain that no overlay canvas drives: the transform's world placement.
      const Vector3 p = node->Position();
      const Vector3 s = node->LossyScale();
      return Affine2D::FromTrs({p.x, p.y}, node->EulerZ(), {s.x, s.y}) * m;
    }
    m = node->LocalMatrix() * m;
    node = parent;
  }
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
  Affine2D inverse;
  // On failure `local` is left unwritten, and ContainsScreenPoint then reports no hit.
  if (!ScreenMatrix().TryInverse(inverse)) return false;
  local = inverse.Apply(screenPoint);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  return ScreenPointToLocal(screenPoint, local) && GetRect().Contains(local);
}

// Stops at the nearest canvas, or at the first plain Transform, in which case no canvas is marked.
void RectTransform::MarkLayoutDirty() {
  for (const Transform* t = this; t != nullptr; t = t->Parent()) {
    const RectTransform* rect = AsRect(t);
    if (!rect) return;
    if (rect->canvasRoot_ != nullptr) {
      rect->canvasRoot_->MarkLayoutDirty();
      return;
    }
  }
}

// The returned reference is to a member that a later refresh refills, so entries read from it
// should not be kept across component changes.
const UIComponentParts& RectTransform::Parts() const {
  if (!partsValid_ || partsVersion_ != GetGameObject().ComponentsVersion()) RefreshParts();
  return parts_;
}

void RectTransform::RefreshParts() const {
  const GameObject& object = GetGameObject();
  parts_ = UIComponentParts{};
  partsVersion_ = object.ComponentsVersion();
  for (int i = 0, n = object.ComponentCount(); i < n; ++i) {
    Component& c = object.ComponentAt(i);
    // These casts are independent, so one component can land in several lists.
    if (auto* e = dynamic_cast<ILayoutElement*>(&c)) {
      parts_.elements.push_back(e, &c);
    }
    if (auto* controller = dynamic_cast<ILayoutController*>(&c)) {
      // A controller goes into exactly one of the two lists, self or group, never both.
      if (dynamic_cast<ILayoutSelfController*>(controller)) {
        parts_.selfControllers.push_back(controller, &c);
      } else {
        parts_.groupControllers.push_back(controller, &c);
      }
    }
    if (auto* ignorer = dynamic_cast<ILayoutIgnorer*>(&c)) {
      parts_.ignorers.push_back(ignorer, &c);
    }
    if (auto* g = dynamic_cast<Graphic*>(&c)) parts_.graphics.push_back(g, &c);
    if (auto* group = dynamic_cast<CanvasGroup*>(&c)) parts_.groups.push_back(group, &c);
  }
  partsValid_ = true;
}

// Showing or hiding an element changes its parent's layout.
void RectTransform::OnEnable() { MarkLayoutDirty(); }

void RectTransform::OnDisable() { MarkLayoutDirty(); }

void RectTransform::OnTransformParentChanged() {
  // Cleared before marking, so the next RectParent call casts the new parent afresh.
  parentCached_ = false;
  MarkLayoutDirty();
}

void RectTransform::OnTransformChildrenChanged() { MarkLayoutDirty(); }

}  // namespace eng
