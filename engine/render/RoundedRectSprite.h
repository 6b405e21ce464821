#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/draw/Sprite.h"

namespace eng {

// Nine-sliced rounded rectangles made at run time: a fill with an edge line of its own colour,
// anti-aliased corners, and a border that keeps the corners whole at any drawn size. The radius
// and edge are in sprite pixels, which sliced UI images draw as layout units.
class RoundedRectSprite {
 public:
  // radius >= 0, edgeWidth >= 0 (0: no edge). Each call makes a new texture; callers keep the
  // sprites they reuse.
  static std::shared_ptr<Sprite> Create(float radius, float edgeWidth, Color fill, Color edge);
};

}  // namespace eng
