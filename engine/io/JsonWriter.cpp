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

// Length of the text's leading bytes that are printable ASCII other than the quote and the
// backslash: copied as they are. Eight bytes at a time, since a save's long strings (the sealed
// payload, ids) are all such bytes.
std::size_t PlainPrefix(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Compared as signed bytes, so those from 0x80 up count as below 0x20 too.
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    if (_mm_movemask_epi8(bad) != 0) break;
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  // A byte's high bit is set where it is zero (no false negatives; a false positive only sends
  // the chunk to the byte loop).
  auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const std::uint64_t below20 = (w - kOnes * 0x20) & ~w & kHigh;
    if (((w & kHigh) | below20 | zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\'))) != 0)
      break;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
  }
  return i;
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
  if (text.size() > kShortText || PlainPrefix(text) != text.size()) return false;
  char buffer[kShortText + 4];
  char* at = buffer;
  if (comma) *at++ = ',';
  *at++ = '"';
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
  *at++ = '"';
  if (colon) *at++ = ':';
  out_.append(buffer, at);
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
  if (PlainPrefix(text) == text.size()) {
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
  out_.append(buffer + (comma ? 0 : 1), result.ptr);
  return *this;
}

JsonWriter& JsonWriter::UInt(std::uint64_t value) {
  const bool comma = NextNeedsComma();
  char buffer[25] = {','};  // the comma, then the digits
  const auto result = std::to_chars(buffer + 1, buffer + sizeof(buffer), value);
  out_.append(buffer + (comma ? 0 : 1), result.ptr);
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
  out_.append(buffer + (comma ? 0 : 1), end);
  return *this;
}

JsonWriter& JsonWriter::Null() {
  const bool comma = NextNeedsComma();
  out_.append(std::string_view(",null").substr(comma ? 0 : 1));
  return *this;
}

}  // namespace eng
