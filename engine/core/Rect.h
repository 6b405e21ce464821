#pragma once

#include <iosfwd>

#include "engine/core/Vector2.h"

namespace eng {

// An axis-aligned rectangle; (x, y) is the minimum corner (bottom-left with y up).
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  constexpr Rect() = default;
  constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
      : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
  constexpr Rect(Vector2 position, Vector2 size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Minimum edges inclusive, maximum edges exclusive, so tiled rects never both claim a point.
  // A rect with negative size is treated as spanning the same area.
  constexpr bool Contains(Vector2 p) const {
    const float x0 = width < 0.f ? x + width : x;
    const float x1 = width < 0.f ? x : x + width;
    const float y0 = height < 0.f ? y + height : y;
    const float y1 = height < 0.f ? y : y + height;
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
  }
  // True when the interiors intersect.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace eng
