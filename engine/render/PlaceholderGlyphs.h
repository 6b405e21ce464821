#pragma once

#include "engine/render/GlyphRasterizer.h"

namespace eng {

// Icons without a font (headless runs): every glyph is present and renders as a neutral framed
// square the size of a colour emoji glyph at the font's strike.
class PlaceholderGlyphs : public GlyphRasterizer {
 public:
  static constexpr int kWidth = 136;
  static constexpr int kHeight = 128;

  bool HasGlyph(std::string_view glyph) override { return !glyph.empty(); }
  bool Render(std::string_view glyph, int& width, int& height,
              std::vector<std::uint8_t>& rgba) override;
};

}  // namespace eng
