/*
 * Fills the same opaque grey tile with a lighter border for each non-empty glyph.
 */
#include "engine/render/PlaceholderGlyphs.h"

namespace eng {

bool PlaceholderGlyphs::Render(std::string_view glyph, int& width, int& height,
                               std::vector<std::uint8_t>& rgba) {
  if (glyph.empty()) return false;
  width = kWidth;
  height = kHeight;
  rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  constexpr int kFrame = 6;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // At width 136 the border covers x 0 to 5 and 130 to 135.
      const bool frame = x < kFrame || y < kFrame || x >= width - kFrame || y >= height - kFrame;
      // Pixels are stored row by row, four bytes each.
      std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
      p[0] = p[1] = p[2] = frame ? 200 : 120;
      p[3] = 255;
    }
  }
  return true;
}

}  // namespace eng
