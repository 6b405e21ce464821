#include "engine/io/JsonWriter.h"

#include <algorithm>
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

bool IsPlainText(std::string_view text) {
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

}  // namespace

bool JsonWriter::IsPlain(std::string_view text) { return IsPlainText(text); }

void JsonWriter::Grow(std::size_t size) {
  // Doubling keeps the copies of a long text few; a reserved string is used to its capacity.
  std::size_t want = std::max(at_ + size, 2 * at_);
  want = std::max({want, out_.capacity(), std::size_t(256)});
  out_.resize(want);
  limit_ = want;
}

void JsonWriter::Append(std::string_view text) {
  at_ = std::size_t(Copy(Room(text.size()), text) - out_.data());
}

void JsonWriter::WriteString(std::string_view text) {
  at_ = std::size_t(Comma(Room(1)) - out_.data());
  if (IsPlain(text)) {
    char* at = Copy(Put(Room(text.size() + 2), '"'), text);
    at_ = std::size_t(Put(at, '"') - out_.data());
    return;
  }
  if (!IsWellFormedUtf8(text)) {
    // Rare: the tree's writer decides how each broken sequence is replaced.
    Append(JsonDumpCompact(Json(std::string(text))));
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  // Room for the worst case, every byte a six-letter escape.
  char* at = Put(Room(text.size() * 6 + 2), '"');
  std::size_t run = 0;  // start of the bytes not yet copied
  const auto flush = [&](std::size_t end) { at = Copy(at, text.substr(run, end - run)); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    flush(i);
    run = i + 1;
    at = Put(at, '\\');
    switch (c) {
      case '"':
        at = Put(at, '"');
        break;
      case '\\':
        at = Put(at, '\\');
        break;
      case '\b':
        at = Put(at, 'b');
        break;
      case '\f':
        at = Put(at, 'f');
        break;
      case '\n':
        at = Put(at, 'n');
        break;
      case '\r':
        at = Put(at, 'r');
        break;
      case '\t':
        at = Put(at, 't');
        break;
      default:
        std::memcpy(at, "u00", 3);
        at[3] = kHex[c >> 4];
        at[4] = kHex[c & 0xF];
        at += 5;
        break;
    }
  }
  flush(text.size());
  at_ = std::size_t(Put(at, '"') - out_.data());
}

JsonWriter& JsonWriter::Double(double value) {
  if (!std::isfinite(value)) return Null();
  // The tree's own shortest-digits formatter, so both writers agree to the byte.
  char* at = Comma(Room(66));
  at_ = std::size_t(nlohmann::detail::to_chars(at, at + 64, value) - out_.data());
  return Done();
}

JsonWriter& JsonWriter::Decimal(std::int64_t units, int decimals) {
  char* at = Comma(Room(48));
  if (units == 0) {
    std::memcpy(at, "0.0", 3);
    at_ = std::size_t(at + 3 - out_.data());
    return Done();
  }
  std::uint64_t digits = static_cast<std::uint64_t>(units);
  if (units < 0) {
    *at++ = '-';
    digits = 0 - digits;
  }
  for (; digits % 10 == 0; digits /= 10) --decimals;  // the digit search gives no trailing zeros
  char* const first = at;
  const int length = int(std::to_chars(first, first + 20, digits).ptr - first);
  at = nlohmann::detail::dtoa_impl::format_buffer(first, length, -decimals, -4, 15);
  at_ = std::size_t(at - out_.data());
  return Done();
}

}  // namespace eng
