#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Turns one icon glyph (the UTF-8 text of a colour emoji) into RGBA pixels. The SDL backend
// renders the colour emoji font at its bitmap strike; headless, every glyph is a placeholder of
// the same size, so layouts match.
class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;

  // Whether the font has every code point of the glyph (joiners and variation selectors aside).
  virtual bool HasGlyph(std::string_view glyph) = 0;
  // Fills RGBA8 pixels, straight alpha, rows bottom-up; false when the glyph cannot be drawn.
  virtual bool Render(std::string_view glyph, int& width, int& height,
                      std::vector<std::uint8_t>& rgba) = 0;
};

}  // namespace eng
