/*
 * Breaks parsed text into lines in one greedy pass and reports each glyph's advance, so that
 * callers can place pieces of a line. Advances are looked up first; the pass then closes a line at
 * each newline and, when wrapping, at the latest permitted break once a glyph would cross the
 * limit. CanBreakBetween supplies those breaks, and IsBreakingSpace also marks the glyphs that may
 * hang past the edge without counting towards the width.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FixedFontMetrics.h"

namespace eng {

namespace {

bool IsClosingPunctuation(char32_t c) {
  switch (c) {
    case U'，':
    case U'。':
    case U'、':
    case U'；':
    case U'：':
    case U'！':
    case U'？':
    case U'）':
    case U'」':
    case U'』':
    case U'】':
    case U'》':
    case U'〉':
    case U'”':
    case U'’':
    case U'…':
    case U'·':
    case U'.':
    case U',':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U')':
    case U']':
    case U'}':
      return true;
    default:
      return false;
  }
}

bool IsOpeningPunctuation(char32_t c) {
  switch (c) {
    case U'（':
    case U'「':
    case U'『':
    case U'【':
    case U'《':
    case U'〈':
    case U'“':
    case U'‘':
    case U'(':
    case U'[':
    case U'{':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TextLayout::IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// The order of the tests matters: a space permits a break even before closing punctuation. Two
// narrow letters never permit one, which keeps words whole.
bool TextLayout::CanBreakBetween(char32_t before, char32_t after) {
  if (IsBreakingSpace(before)) return true;
  if (IsClosingPunctuation(after) || IsOpeningPunctuation(before)) return false;
  return FixedFontMetrics::IsWide(before) || FixedFontMetrics::IsWide(after);
}

TextLayoutResult TextLayout::Layout(const RichTextParse& text, const TextLayoutSettings& settings,
                                    const FontMetrics& metrics) {
  TextLayoutResult result;
  result.lineHeight = metrics.LineHeight(settings.fontSize, settings.bold) * settings.lineSpacing;
  const auto& glyphs = text.glyphs;
  const int n = static_cast<int>(glyphs.size());
  result.advances.resize(n);
  for (int i = 0; i < n; ++i) {
    result.advances[i] = metrics.Advance(glyphs[i].codePoint, settings.fontSize, settings.bold);
  }
  // Empty text has no lines and height 0, though lineHeight is already set.
  if (n == 0) return result;

  // The margin lets text exactly as wide as wrapWidth stay on one line despite float rounding.
  const float limit = settings.wrapWidth + 0.001f;
  // Takes the half-open range [first, end). Trailing spaces and the newline stay in the range but
  // not in the width.
  auto pushLine = [&](int first, int end) {
    TextLayoutLine line{first, end, 0};
    int visibleEnd = end;
    while (visibleEnd > first && (glyphs[visibleEnd - 1].codePoint == U'\n' ||
                                  IsBreakingSpace(glyphs[visibleEnd - 1].codePoint))) {
      --visibleEnd;
    }
    for (int k = first; k < visibleEnd; ++k) line.width += result.advances[k];
    result.width = std::max(result.width, line.width);
    result.lines.push_back(line);
  };

  int start = 0;
  float x = 0;
  // Index of the glyph that would begin the next line, or -1 when the current line has no soft
  // break yet.
  int breakAt = -1;
  for (int i = 0; i < n; ++i) {
    const char32_t c = glyphs[i].codePoint;
    if (c == U'\n') {
      // The newline belongs to the line it ends. Text that ends with one still gets a last, empty
      // line from the final pushLine.
      pushLine(start, i + 1);
      start = i + 1;
      x = 0;
      breakAt = -1;
      continue;
    }
    if (c == U'\t') {
      // A tab reaches the next stop of eight spaces from the line's start, leaving at least
      // one space's gap so that table cells never touch.
      const float space = metrics.Advance(U' ', settings.fontSize, settings.bold);
      const float stop = 8 * space;
      if (stop > 0) {
        // With a space of 4 the stops are 32 apart: from x = 40 the tab advances 24 to 64; from x
        // = 30 the gap of 2 is too small, so it advances 34, also to 64.
        float to = stop * (std::floor(x / stop + 0.001f) + 1) - x;
        if (to < space * 0.999f) to += stop;
        result.advances[i] = to;
      }
    }
    const float advance = result.advances[i];
    if (i > start && CanBreakBetween(glyphs[i - 1].codePoint, c)) breakAt = i;
    // Requiring i > start gives even a glyph wider than the limit a line of its own and lets the
    // loop end. It can run twice: a carried tail of 25 plus a glyph of 10 still exceeds 30, so the
    // line is then cut at i.
    while (settings.wrap && !IsBreakingSpace(c) && i > start && x + advance > limit) {
      if (breakAt > start && breakAt <= i) {
        // With glyphs 10 wide and a limit of 50, "abc def" overflows at "e": "abc " is closed and
        // "d" starts the new line with x = 10.
        pushLine(start, breakAt);
        start = breakAt;
        while (start < i && IsBreakingSpace(glyphs[start].codePoint)) ++start;
      } else {
        pushLine(start, i);
        start = i;
      }
      breakAt = -1;
      x = 0;
      // The carried tail holds no tab, since a break after a tab is permitted and the latest break
      // wins; its advances therefore stay valid at the new position.
      for (int k = start; k < i; ++k) x += result.advances[k];
    }
    x += advance;
  }
  pushLine(start, n);
  result.height = static_cast<float>(result.lines.size()) * result.lineHeight;
  return result;
}

}  // namespace eng
