/*
 * Marked-up text is parsed into visible glyphs with colour indexes, which the layout then splits
 * into measured lines, and these tests pin both stages to exact values. The layout tests go
 * through two helpers that parse first, then lay out at size 10 with fixed metrics. A Latin
 * character is 5 wide there and a CJK one 10, so expected widths can be added up by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/ui/FixedFontMetrics.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace {

using eng::Color;
using eng::RichText;

// A colorIndex of -1 means no colour tag is open. Closing the inner tag brings back the outer
// entry, so d shares b's index. Six digits give alpha 1; the trailing 80 is 128 of 255.
TEST(RichText, ColourTagsAreMarkupAndStack) {
  const auto parse = RichText::Parse("a<color=#FF0000>b<color=#00FF0080>c</color>d</color>e");
  ASSERT_EQ(parse.VisibleCount(), 5);
  EXPECT_EQ(parse.Slice(0, 5), "abcde");
  EXPECT_EQ(parse.glyphs[0].colorIndex, -1);
  ASSERT_GE(parse.glyphs[1].colorIndex, 0);
  EXPECT_TRUE(parse.colors[parse.glyphs[1].colorIndex] == Color(1, 0, 0, 1));
  const Color inner = parse.colors[parse.glyphs[2].colorIndex];
  EXPECT_EQ(inner.g, 1.0f);
  EXPECT_NEAR(inner.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(parse.glyphs[3].colorIndex, parse.glyphs[1].colorIndex);
  EXPECT_EQ(parse.glyphs[4].colorIndex, -1);
}

// Each opening tag adds its own entry even when the colour repeats, so the 40000th gets index
// 39999, more than a signed 16-bit index can hold.
TEST(RichText, EveryColourTagKeepsItsColourPastSixteenBitsOfTags) {
  std::string text;
  constexpr int kTags = 40000;
  for (int i = 0; i < kTags - 1; ++i) text += "<color=#FFFFFF>x</color>";
  text += "<color=#00FF00>y</color>z";
  const auto parse = RichText::Parse(text);
  ASSERT_EQ(parse.VisibleCount(), kTags + 1);
  const auto& last = parse.glyphs[kTags - 1];
  ASSERT_EQ(last.colorIndex, kTags - 1);
  EXPECT_TRUE(parse.colors[last.colorIndex] == Color(0, 1, 0, 1));
  EXPECT_EQ(parse.glyphs[kTags].colorIndex, -1);
}

// The range is cut to the glyphs that exist: first -2 with count 4 covers -2 to 1, which leaves
// glyphs 0 and 1. With INT_MAX twice, first + count would overflow an int.
TEST(RichText, SliceTakesTheGlyphsThatExistForAnyInts) {
  const auto parse = RichText::Parse("a<color=#FF0000>bc</color>de");
  struct Case {
    int first, count;
    const char* text;
  };
  const Case cases[] = {
      {1, INT_MAX, "bcde"},
      {-2, 4, "ab"},
      {INT_MAX, INT_MAX, ""},
      {INT_MIN, INT_MAX, ""},
      {3, INT_MIN, ""},
      {INT_MIN, INT_MIN, ""},
      {4, 1, "e"},
      {5, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse.Slice(c.first, c.count), c.text) << c.first << ", " << c.count;
  }
  // Wide characters, markup and malformed bytes between the glyphs of one slice.
  const auto mixed = RichText::Parse("物\xFF品<color=#FF0000>\xC3 3</color>\xFF");
  // The broken lead byte C3 takes only itself, so the space after it remains a glyph of its own.
  ASSERT_EQ(mixed.VisibleCount(), 7);
  EXPECT_EQ(mixed.Slice(0, 7), "物\xEF\xBF\xBD品\xEF\xBF\xBD 3\xEF\xBF\xBD");
  EXPECT_EQ(mixed.Slice(2, 3), "品\xEF\xBF\xBD ");
}

TEST(RichText, VisibleCharacterCounting) {
  struct Case {
    const char* text;
    bool rich;
    int visible;
  };
  // With rich text off, the tags count 17 and 8 around 2 characters, hence 27. In the five-digit
  // case the opening tag is 14 literal characters plus x, and the close is still dropped, hence
  // 15.
  const Case cases[] = {
      {"", true, 0},
      {"金币不足。", true, 5},
      {"<color=#F2BF40FF>攻击</color> +5", true, 5},
      {"<color=#F2BF40FF>攻击</color>", false, 27},  // markup counts when rich text is off
      {"<b>x</b>", true, 8},                         // unknown tags stay literal
      {"<color=#12345>x</color>", true, 15},         // five digits: not a tag
      {"<color=#1234567>x", true, 17},               // seven digits: not a tag
      {"</color>x", true, 1},                        // stray close is dropped
      {"a\nb", true, 3},
      {"\xF0\x9F\x98\x80", true, 1},  // one supplementary code point
      {"\xFFz", true, 2},             // malformed byte is one character
      {"<COLOR=#abcdef>x</Color>", true, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RichText::VisibleCharacterCount(c.text, c.rich), c.visible) << c.text;
  }
  EXPECT_EQ(RichText::StripTags("<color=#FFFFFF>空</color>"), "空");
  EXPECT_EQ(RichText::StripTags("\xFFz"), "\xEF\xBF\xBDz");
}

eng::TextLayoutResult LayoutOf(const std::string& text, bool wrap, float width) {
  eng::TextLayoutSettings s;
  s.fontSize = 10;
  s.wrap = wrap;
  s.wrapWidth = width;
  return eng::TextLayout::Layout(RichText::Parse(text), s, eng::FixedFontMetrics());
}

std::vector<std::string> LinesOf(const std::string& text, float width) {
  const auto parse = RichText::Parse(text);
  eng::TextLayoutSettings s;
  s.fontSize = 10;
  s.wrap = true;
  s.wrapWidth = width;
  const auto layout = eng::TextLayout::Layout(parse, s, eng::FixedFontMetrics());
  std::vector<std::string> lines;
  for (const auto& line : layout.lines) {
    // endGlyph is one past the last glyph. Trailing spaces and the ending newline belong to the
    // line, so expected strings include them.
    lines.push_back(parse.Slice(line.firstGlyph, line.endGlyph - line.firstGlyph));
  }
  return lines;
}

TEST(TextLayout, FixedMetricMeasuresLatinHalfCjkFull) {
  const auto layout = LayoutOf("ab金币", false, 0);
  EXPECT_EQ(layout.width, 30.0f);
  EXPECT_EQ(layout.height, 10.0f);
  EXPECT_EQ(LayoutOf("", false, 0).height, 0.0f);
  const auto twoLines = LayoutOf("abc\n金", false, 0);
  EXPECT_EQ(twoLines.lines.size(), 2u);
  EXPECT_EQ(twoLines.width, 15.0f);
  EXPECT_EQ(twoLines.height, 20.0f);
}

// Space is 5 wide at size 10, so the stops fall every 40 from the line's start.
TEST(TextLayout, TabsAdvanceToTheNextStopOfEightSpaces) {
  EXPECT_EQ(LayoutOf("ab\tc", false, 0).width, 45.0f);
  EXPECT_EQ(LayoutOf("abcdefgh\te", false, 0).width, 85.0f) << "a tab on a stop moves a whole stop";
  const auto two = LayoutOf("\t\tx\nab\tx", false, 0);
  EXPECT_EQ(two.lines.size(), 2u);
  EXPECT_EQ(two.lines[1].width, 45.0f) << "stops restart per line";
  EXPECT_EQ(two.width, 85.0f);
}

// "aaa bbb" is 35 wide, so 34 already breaks it, while spaces at a break may hang past the limit.
// At 40, 金币不足 would fit exactly, but 足 moves down so that 。 does not start a line.
TEST(TextLayout, WrapBreaksAtSpacesAroundCjkAndInsideLongWords) {
  using L = std::vector<std::string>;
  EXPECT_EQ(LinesOf("aaa bbb", 30), (L{"aaa ", "bbb"}));
  EXPECT_EQ(LinesOf("aaa bbb", 34), (L{"aaa ", "bbb"}));
  EXPECT_EQ(LinesOf("aaa bbb", 35), (L{"aaa bbb"}));  // exact fit stays on one line
  EXPECT_EQ(LinesOf("aaa    bbb", 30), (L{"aaa    ", "bbb"}));
  EXPECT_EQ(LinesOf("aaa bb", 100), (L{"aaa bb"}));
  EXPECT_EQ(LinesOf("aaaaaaaa", 20), (L{"aaaa", "aaaa"}));
  EXPECT_EQ(LinesOf("金币不足。", 40), (L{"金币不", "足。"}));  // never a line starting with 。
  EXPECT_EQ(LinesOf("金币（不足）", 30),
            (L{"金币", "（不", "足）"}));  // （ stays with what follows
  EXPECT_EQ(LinesOf("金币不足", 20), (L{"金币", "不足"}));
  EXPECT_EQ(LinesOf("x\n\ny", 100), (L{"x\n", "\n", "y"}));
  // Trailing spaces do not widen a line.
  const auto layout = LayoutOf("ab   ", true, 100);
  EXPECT_EQ(layout.width, 10.0f);
}

}  // namespace
