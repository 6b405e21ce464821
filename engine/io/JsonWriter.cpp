#include "engine/io/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/io/Json.h"

namespace eng {

namespace {

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF): the text the
// tree's writer copies through unchanged.
bool IsWellFormedUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p < length || p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += length;
  }
  return true;
}

// True where every byte is printable ASCII other than the quote and the backslash: the text is
// copied as it is. A save's long strings (the sealed payload) go sixteen bytes at a time, its
// short ones (keys, ids) eight at a time with the last chunk overlapping.
constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;

bool PlainWord(std::uint64_t w) {
  // A byte's high bit is set where it is zero (no false negatives, and a false positive needs a
  // lower byte that is itself flagged, so the word's verdict is exact).
  auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  const std::uint64_t below20 = (w - kOnes * 0x20) & ~w & kHigh;
  return ((w & kHigh) | below20 | zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\'))) ==
         0;
}

bool PlainByte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

bool IsPlain(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 8) {
    if (n >= 4) {  // two overlapping halves make one word
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return PlainWord(low | (std::uint64_t(high) << 32));
    }
    for (std::size_t i = 0; i < n; ++i)
      if (!PlainByte(static_cast<unsigned char>(p[i]))) return false;
    return true;
  }
  std::size_t i = 0;
#if defined(__SSE2__)
  auto plain16 = [](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Compared as signed bytes, so those from 0x80 up count as below 0x20 too.
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    return _mm_movemask_epi8(bad) == 0;
  };
  if (n >= 16) {
    for (; i + 16 <= n; i += 16)
      if (!plain16(p + i)) return false;
    return i == n || plain16(p + n - 16);
  }
#endif
  auto word = [p](std::size_t at) {
    std::uint64_t w;
    std::memcpy(&w, p + at, 8);
    return w;
  };
  for (; i + 8 <= n; i += 8)
    if (!PlainWord(word(i))) return false;
  return i == n || PlainWord(word(n - 8));
}

// Keys, numbers and short strings are put together on the stack and appended in one call: a
// save has some twenty thousand of them, and each append is a call into the string.
constexpr std::size_t kShortText = 96;

}  // namespace

bool JsonWriter::NextNeedsComma() {
  if (afterKey_) {
    afterKey_ = false;
    return false;
  }
  if (first_.empty()) return false;
  const bool comma = first_.back() == 0;
  first_.back() = 0;
  return comma;
}

void JsonWriter::Separate() {
  if (NextNeedsComma()) out_ += ',';
}

bool JsonWriter::TryShortString(bool comma, std::string_view text, bool colon) {
  if (text.size() > kShortText || !IsPlain(text)) return false;
  char buffer[kShortText + 4];
  char* at = buffer;
  if (comma) *at++ = ',';
  *at++ = '"';
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
  *at++ = '"';
  if (colon) *at++ = ':';
  out_.append(buffer, std::size_t(at - buffer));
  return true;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out_ += '{';
  first_.push_back(1);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  first_.pop_back();
  out_ += '}';
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  first_.push_back(1);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  first_.pop_back();
  out_ += ']';
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  const bool comma = NextNeedsComma();
  if (!TryShortString(comma, key, /*colon=*/true)) {
    if (comma) out_ += ',';
    WriteString(key);
    out_ += ':';
  }
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  const bool comma = NextNeedsComma();
  if (!TryShortString(comma, text, /*colon=*/false)) {
    if (comma) out_ += ',';
    WriteString(text);
  }
  return *this;
}

void JsonWriter::WriteString(std::string_view text) {
  if (IsPlain(text)) {
    out_ += '"';
    out_.append(text);
    out_ += '"';
    return;
  }
  if (!IsWellFormedUtf8(text)) {
    // Rare: the tree's writer decides how each broken sequence is replaced.
    out_ += JsonDumpCompact(Json(std::string(text)));
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out_.append(text.data() + run, i - run);
    run = i + 1;
    out_ += '\\';
    switch (c) {
      case '"':
        out_ += '"';
        break;
      case '\\':
        out_ += '\\';
        break;
      case '\b':
        out_ += 'b';
        break;
      case '\f':
        out_ += 'f';
        break;
      case '\n':
        out_ += 'n';
        break;
      case '\r':
        out_ += 'r';
        break;
      case '\t':
        out_ += 't';
        break;
      default:
        out_ += "u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 0xF];
        break;
    }
  }
  out_.append(text.data() + run, text.size() - run);
  out_ += '"';
}

JsonWriter& JsonWriter::Bool(bool value) {
  const std::string_view text = value ? ",true" : ",false";
  const bool comma = NextNeedsComma();
  out_.append(text.substr(comma ? 0 : 1));
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  const bool comma = NextNeedsComma();
  char buffer[25] = {','};  // the comma, then the digits
  const auto result = std::to_chars(buffer + 1, buffer + sizeof(buffer), value);
  const char* begin = buffer + (comma ? 0 : 1);
  out_.append(begin, std::size_t(result.ptr - begin));
  return *this;
}

JsonWriter& JsonWriter::UInt(std::uint64_t value) {
  const bool comma = NextNeedsComma();
  char buffer[25] = {','};  // the comma, then the digits
  const auto result = std::to_chars(buffer + 1, buffer + sizeof(buffer), value);
  const char* begin = buffer + (comma ? 0 : 1);
  out_.append(begin, std::size_t(result.ptr - begin));
  return *this;
}

JsonWriter& JsonWriter::Double(double value) {
  const bool comma = NextNeedsComma();
  if (!std::isfinite(value)) {
    out_.append(std::string_view(",null").substr(comma ? 0 : 1));
    return *this;
  }
  // The tree's own shortest-digits formatter, so both writers agree to the byte.
  char buffer[65] = {','};
  char* end = nlohmann::detail::to_chars(buffer + 1, buffer + sizeof(buffer), value);
  const char* begin = buffer + (comma ? 0 : 1);
  out_.append(begin, std::size_t(end - begin));
  return *this;
}

JsonWriter& JsonWriter::Null() {
  const bool comma = NextNeedsComma();
  out_.append(std::string_view(",null").substr(comma ? 0 : 1));
  return *this;
}

}  // namespace eng
