/*
 * Splits label text into visible glyphs and a table of tag colours, in one pass from left to
 * right. Each glyph remembers where its bytes lie in the copied source and which colour was
 * innermost at that point. Slice rebuilds text from those byte ranges, so tags, which have no
 * glyphs, drop out; counting and stripping both rest on this.
 */
#include "engine/ui/RichText.h"

#include <algorithm>

#include "engine/core/Text.h"

namespace eng {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

enum class TagKind { None, Open, Close };

// Recognises a colour tag starting at text[i] == '<'; sets its length and colour.
TagKind MatchTag(std::string_view text, std::size_t i, std::size_t& length, Color& color) {
  const std::string_view rest = text.substr(i);
  constexpr std::string_view kClose = "</color>";
  if (Text::StartsWithIgnoreCase(rest, kClose)) {
    length = kClose.size();
    return TagKind::Close;
  }
  constexpr std::string_view kOpen = "<color=#";
  if (!Text::StartsWithIgnoreCase(rest, kOpen)) return TagKind::None;
  std::size_t digits = 0;
  while (kOpen.size() + digits < rest.size() && IsHexDigit(rest[kOpen.size() + digits])) {
    ++digits;
  }
  // The digits must number 6 or 8 and be followed directly by '>', with the bound checked before
  // that character is read. "<color=#FF0000>" matches with length 8 + 6 + 1 = 15, while
  // "<color=#FFF>" stays text.
  if ((digits != 6 && digits != 8) || kOpen.size() + digits >= rest.size() ||
      rest[kOpen.size() + digits] != '>') {
    return TagKind::None;
  }
  Color::TryParseHex(rest.substr(kOpen.size(), digits), color);
  length = kOpen.size() + digits + 1;
  return TagKind::Open;
}

}  // namespace

std::string RichTextParse::Slice(int first, int count) const {
  std::string out;
  const std::int64_t end =
      std::min<std::int64_t>(std::int64_t{first} + count, static_cast<std::int64_t>(glyphs.size()));
  // Glyphs that follow each other in the source are copied as one span.
  std::size_t spanStart = 0, spanEnd = 0;
  const auto flush = [&] {
    if (spanEnd > spanStart) out.append(source, spanStart, spanEnd - spanStart);
    spanStart = spanEnd = 0;
  };
  // A negative first skips ahead to glyph 0 without moving the end: Slice(-2, 5) gives glyphs 0 to
  // 2. A negative count gives nothing.
  for (std::int64_t g = std::max(first, 0); g < end; ++g) {
    const RichTextGlyph& glyph = glyphs[g];
    // A genuine U+FFFD takes three bytes in UTF-8, so a one-byte one marks a malformed byte, which
    // must be replaced rather than copied.
    if (glyph.codePoint == 0xFFFD && glyph.byteLength == 1 &&
        static_cast<unsigned char>(source[glyph.byteOffset]) >= 0x80) {
      flush();
      out += "\xEF\xBF\xBD";
    } else if (spanEnd > spanStart && glyph.byteOffset == spanEnd) {
      spanEnd += glyph.byteLength;
    } else {
      // A gap in the offsets means a tag lay between the glyphs.
      flush();
      spanStart = glyph.byteOffset;
      spanEnd = spanStart + glyph.byteLength;
    }
  }
  flush();
  return out;
}

RichTextParse RichText::Parse(std::string_view text, bool richText) {
  RichTextParse result;
  result.source.assign(text);
  result.glyphs.reserve(text.size());
  std::vector<std::int32_t> stack;
  std::size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      std::size_t length = 0;
      Color color;
      const TagKind kind = MatchTag(text, i, length, color);
      if (kind == TagKind::Open) {
        result.colors.push_back(color);
        // The stack holds indices into colors, which never shrinks, so glyphs keep valid indices
        // after a close. In "a<color=#FF0000>b</color>c", b gets 0 while a and c get -1.
        stack.push_back(static_cast<std::int32_t>(result.colors.size() - 1));
        i += length;
        continue;
      }
      if (kind == TagKind::Close) {
        // A stray closing tag is still markup: it is dropped, not drawn.
        if (!stack.empty()) stack.pop_back();
        i += length;
        continue;
      }
    }
    RichTextGlyph glyph;
    glyph.byteOffset = static_cast<std::uint32_t>(i);
    // Decoding moves i past the bytes it used, which both advances the loop and gives the length
    // below.
    glyph.codePoint = Text::DecodeUtf8(text, i);
    glyph.byteLength = static_cast<std::uint8_t>(i - glyph.byteOffset);
    glyph.colorIndex = stack.empty() ? std::int32_t{-1} : stack.back();
    result.glyphs.push_back(glyph);
  }
  return result;
}

int RichText::VisibleCharacterCount(std::string_view text, bool richText) {
  return Parse(text, richText).VisibleCount();
}

std::string RichText::StripTags(std::string_view text) {
  const RichTextParse parse = Parse(text, true);
  return parse.Slice(0, parse.VisibleCount());
}

}  // namespace eng
