#pragma once

#include "engine/render/Collider2D.h"

namespace eng {

// A rectangle of `size` around the offset, turned and scaled with the object.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 Size() const { return size_; }
  void SetSize(Vector2 size) { size_ = size; }

  bool OverlapPoint(Vector2 worldPoint) const override;
  Bounds GetBounds() const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace eng
