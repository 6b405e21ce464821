#pragma once

#include "engine/render/Collider2D.h"

namespace eng {

// A circle around the offset; the radius scales with the larger of the object's x and y scale.
class CircleCollider2D : public Collider2D {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }

  bool OverlapPoint(Vector2 worldPoint) const override;
  Bounds GetBounds() const override;
  float WorldRadius() const;

 private:
  float radius_ = 0.5f;
};

}  // namespace eng
