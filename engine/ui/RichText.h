#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace eng {

// One visible character of a label's text after markup has been taken out.
struct RichTextGlyph {
  char32_t codePoint = 0;
  std::uint32_t byteOffset = 0;  // into RichTextParse::source
  std::uint8_t byteLength = 0;
  std::int32_t colorIndex = -1;  // into RichTextParse::colors; -1 = the label's own colour
};

struct RichTextParse {
  std::string source;
  std::vector<RichTextGlyph> glyphs;
  std::vector<Color> colors;

  int VisibleCount() const { return static_cast<int>(glyphs.size()); }
  // The glyphs [first, first + count) that exist, as UTF-8 (malformed bytes come back as
  // U+FFFD). Any ints are safe: the range is worked out in 64 bits.
  std::string Slice(int first, int count) const;
};

// Colour markup of labels: <color=#RRGGBB>, <color=#RRGGBBAA> and </color>, nested as a stack.
// Tags are neither drawn nor counted; anything else between angle brackets stays literal text.
class RichText {
 public:
  static RichTextParse Parse(std::string_view text, bool richText = true);
  // Number of characters a visible-character limit counts (code points outside markup).
  static int VisibleCharacterCount(std::string_view text, bool richText = true);
  // The text without its colour tags.
  static std::string StripTags(std::string_view text);
};

}  // namespace eng
