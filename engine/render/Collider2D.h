#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/render/Bounds.h"

namespace eng {

// A 2D shape on an object that receives world taps (see TapHandler). Only enabled colliders of
// active objects take taps.
class Collider2D : public Component {
 public:
  Vector2 Offset() const { return offset_; }
  void SetOffset(Vector2 offset) { offset_ = offset; }

  // Whether a world point lies inside the shape (edges included).
  virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
  virtual Bounds GetBounds() const = 0;

  // Makes sure the engine dispatches taps.
  void Awake() override;

 private:
  Vector2 offset_{};
};

}  // namespace eng
