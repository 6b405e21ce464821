/*
 * Paints a small square texture of a rounded rectangle, texel by texel, and wraps it in a sprite
 * whose border keeps the corners out of the stretched part. Each texel's distance to the outline
 * decides both how opaque it is and how the fill and edge colours mix.
 */
#include "engine/render/RoundedRectSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/draw/Texture.h"

namespace eng {

std::shared_ptr<Sprite> RoundedRectSprite::Create(float radius, float edgeWidth, Color fill,
                                                  Color edge) {
  radius = std::max(0.0f, radius);
  edgeWidth = std::max(0.0f, edgeWidth);
  // The border covers the corner and the edge; two plain texels in the middle stretch.
  const int border = int(std::ceil(std::max(radius, edgeWidth))) + 1;
  // With radius 8 and edge width 2, border is 9, so side is 20 and half is 10.
  const int side = border * 2 + 2;
  const float half = float(side) * 0.5f;
  std::vector<std::uint8_t> rgba(std::size_t(side) * std::size_t(side) * 4);
  auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Signed distance from the pixel centre to the rounded outline (negative inside).
      const float px = std::fabs(float(x) + 0.5f - half) - (half - radius);
      const float py = std::fabs(float(y) + 0.5f - half) - (half - radius);
      const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
      // Texel (0, 9) of that 20-texel square has px 7.5 and py -1.5, so d is 7.5 - 8 = -0.5 and it
      // is fully covered.
      const float d = outside + std::min(std::max(px, py), 0.0f) - radius;
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      // For the same texel, an edge of 2 makes inner clamp to 0, which is pure edge colour.
      const float inner = edgeWidth > 0 ? std::clamp(0.5f - (d + edgeWidth), 0.0f, 1.0f) : 1.0f;
      const Color c = Color::Lerp(edge, fill, inner);
      std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4];
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(c.a * coverage);
    }
  }
  auto texture = Texture::CreateFromPixels(side, side, std::move(rgba), "RoundedRect");
  const float b = float(border);
  return Sprite::Create(std::move(texture), Rect(0, 0, float(side), float(side)), {0.5f, 0.5f},
                        100.0f, "RoundedRect", SpriteBorder{b, b, b, b});
}

}  // namespace eng
