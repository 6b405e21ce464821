#include "engine/ui/RichText.h"

#include <algorithm>

namespace eng {

namespace {

// Decodes one UTF-8 sequence at text[i]; malformed input yields U+FFFD over one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t i, std::uint8_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  length = 1;
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  if (i + extra >= text.size()) return 0xFFFD;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  length = static_cast<std::uint8_t>(extra + 1);
  return cp;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

enum class TagKind { None, Open, Close };

// Recognises a colour tag starting at text[i] == '<'; sets its length and colour.
TagKind MatchTag(std::string_view text, std::size_t i, std::size_t& length, Color& color) {
  const std::string_view rest = text.substr(i);
  constexpr std::string_view kClose = "</color>";
  if (rest.size() >= kClose.size() && EqualsAsciiNoCase(rest.substr(0, kClose.size()), kClose)) {
    length = kClose.size();
    return TagKind::Close;
  }
  constexpr std::string_view kOpen = "<color=#";
  if (rest.size() < kOpen.size() || !EqualsAsciiNoCase(rest.substr(0, kOpen.size()), kOpen)) {
    return TagKind::None;
  }
  std::size_t digits = 0;
  while (kOpen.size() + digits < rest.size() && HexValue(rest[kOpen.size() + digits]) >= 0) {
    ++digits;
  }
  if ((digits != 6 && digits != 8) || kOpen.size() + digits >= rest.size() ||
      rest[kOpen.size() + digits] != '>') {
    return TagKind::None;
  }
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t c = 0; c < digits / 2; ++c) {
    const int hi = HexValue(rest[kOpen.size() + 2 * c]);
    const int lo = HexValue(rest[kOpen.size() + 2 * c + 1]);
    channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  color = Color{channels[0], channels[1], channels[2], channels[3]};
  length = kOpen.size() + digits + 1;
  return TagKind::Open;
}

}  // namespace

std::string RichTextParse::Slice(int first, int count) const {
  std::string out;
  const int end = std::min<int>(first + count, static_cast<int>(glyphs.size()));
  for (int g = std::max(first, 0); g < end; ++g) {
    const RichTextGlyph& glyph = glyphs[g];
    if (glyph.codePoint == 0xFFFD && glyph.byteLength == 1 &&
        static_cast<unsigned char>(source[glyph.byteOffset]) >= 0x80) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(source, glyph.byteOffset, glyph.byteLength);
    }
  }
  return out;
}

RichTextParse RichText::Parse(std::string_view text, bool richText) {
  RichTextParse result;
  result.source.assign(text);
  result.glyphs.reserve(text.size());
  std::vector<std::int16_t> stack;
  std::size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      std::size_t length = 0;
      Color color;
      const TagKind kind = MatchTag(text, i, length, color);
      if (kind == TagKind::Open) {
        result.colors.push_back(color);
        stack.push_back(static_cast<std::int16_t>(result.colors.size() - 1));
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
    glyph.codePoint = DecodeUtf8(text, i, glyph.byteLength);
    glyph.byteOffset = static_cast<std::uint32_t>(i);
    glyph.colorIndex = stack.empty() ? std::int16_t{-1} : stack.back();
    result.glyphs.push_back(glyph);
    i += glyph.byteLength;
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
