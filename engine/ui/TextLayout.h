#pragma once

#include <vector>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/RichText.h"

namespace eng {

// A line of laid-out text: glyphs [firstGlyph, endGlyph) of the parse, x offsets from the left
// edge of the line. Trailing spaces and the line break do not count towards the width.
struct TextLayoutLine {
  int firstGlyph = 0;
  int endGlyph = 0;
  float width = 0;
};

struct TextLayoutResult {
  std::vector<TextLayoutLine> lines;
  std::vector<float> advances;  // per glyph of the parse
  float width = 0;              // widest line
  float height = 0;             // lines * line height
  float lineHeight = 0;
};

struct TextLayoutSettings {
  float fontSize = 14;
  bool bold = false;
  float lineSpacing = 1;
  bool wrap = false;
  float wrapWidth = 0;  // used when wrap is set
};

// Greedy line breaking: at explicit line breaks, after spaces, around wide (CJK) characters
// (never before closing punctuation), and inside a word only when the word alone is too wide.
// A tab advances to the next stop (every eight space widths from the line's start) that is
// at least one space away.
class TextLayout {
 public:
  static TextLayoutResult Layout(const RichTextParse& text, const TextLayoutSettings& settings,
                                 const FontMetrics& metrics);
  static bool IsBreakingSpace(char32_t c);
  // Whether a soft line break may fall between these two characters.
  static bool CanBreakBetween(char32_t before, char32_t after);
};

}  // namespace eng
