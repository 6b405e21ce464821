#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/PartList.h"

namespace eng {

class Canvas;
class CanvasGroup;
class Graphic;
class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;

// The UI-relevant components of one object, sorted by interface (component order kept).
struct UIComponentParts {
  PartList<ILayoutElement> elements;
  PartList<ILayoutController> selfControllers;
  PartList<ILayoutController> groupControllers;
  PartList<ILayoutIgnorer> ignorers;
  PartList<Graphic> graphics;
  PartList<CanvasGroup> groups;
};

// Placement of a UI element relative to its parent's rectangle. The anchors pick a point (or,
// when they differ, a stretched area) of the parent's rectangle; the anchored position is the
// pivot's offset from the anchor reference point and the size delta is added to the anchored
// area. The local position of the Transform is derived from these, so it follows the parent's
// size; setting it moves the anchored position. A new one is 100 x 100, anchored and pivoted at
// the parent's centre.
class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform();
  ~RectTransform() override;

  bool IsRectTransform() const override { return true; }
  // The transform as a rect transform, or null.
  static RectTransform* Of(Transform* t) {
    return t && t->IsRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
  }
  static const RectTransform* Of(const Transform* t) {
    return t && t->IsRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
  }

  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  void SetAnchors(Vector2 min, Vector2 max);
  // Changing the pivot keeps the anchored position, so the rectangle moves around the new pivot.
  void SetPivot(Vector2 value);
  void SetAnchoredPosition(Vector2 value);
  void SetSizeDelta(Vector2 value);

  // Corners of the rectangle relative to the anchor corners.
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);

  // The rectangle in local space (relative to the pivot). Its size is kept until a size, an
  // anchor or a parent link changes anywhere (layout passes read it many times per element).
  Rect GetRect() const;
  // Size of the parent's rectangle, (0, 0) when the parent is not a RectTransform.
  Vector2 ParentSize() const;

  // Bottom-left, top-left, top-right, bottom-right in local / world space.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Makes the rectangle `size` long on the axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge and places the rectangle `inset` from it with the given size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  Vector3 LocalPosition() const override;
  void SetLocalPosition(Vector3 position) override;

  // Local-to-parent map in the parent's local space.
  Affine2D LocalMatrix() const;
  // Local-to-screen map for elements of an overlay canvas (the canvas root maps its reference
  // units to pixels); for other elements the world map of the transform chain.
  Affine2D ScreenMatrix() const;
  // Whether the screen point lies inside this rectangle (rotation and scale included).
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // The screen point in this rectangle's local space; false for a degenerate map.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;

  // Asks the nearest canvas to rebuild its layout before the next draw.
  void MarkLayoutDirty();

  // The object's layout, drawing and group components; looked up again whenever the object's
  // components change.
  const UIComponentParts& Parts() const;

  // Set by a canvas on its own rectangle: its screen map (reference units to pixels).
  void SetCanvasRoot(Canvas* canvas) { canvasRoot_ = canvas; }
  Canvas* CanvasRoot() const { return canvasRoot_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  void OnTransformChildrenChanged() override;

 private:
  Vector2 AnchorReference() const;
  Vector2 Size() const;
  void RefreshParts() const;
  // The parent as a RectTransform (or null), remembered per parent.
  const RectTransform* RectParent() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100.f, 100.f};
  float z_ = 0;
  Canvas* canvasRoot_ = nullptr;
  mutable const Transform* cachedParent_ = nullptr;
  mutable const RectTransform* cachedRectParent_ = nullptr;
  mutable bool parentCached_ = false;
  mutable std::uint32_t partsVersion_ = 0;  // the object's components version they were read at
  mutable bool partsValid_ = false;
  mutable UIComponentParts parts_;
  mutable Vector2 size_{};
  mutable std::uint64_t sizeAtChanges_ = 0;  // the size changes and links it was computed at
  mutable std::uint64_t sizeAtLinks_ = 0;
  mutable bool sizeKept_ = false;
};

}  // namespace eng
