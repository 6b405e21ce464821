#include "engine/io/Base64.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ENG_BASE64_SSSE3 1
#endif

namespace eng {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

// The two letters of every twelve bits.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
  std::array<std::array<char, 2>, 4096> table{};
  for (int i = 0; i < 4096; ++i) table[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return table;
}

constexpr std::array<std::array<char, 2>, 4096> kPairs = MakePairTable();

#if defined(ENG_BASE64_SSSE3)
// Twelve bytes to sixteen letters per step with byte shuffles: the bits are spread to one 6-bit
// index per byte, and each index is offset into its letter range, looked up by range. Each step
// loads sixteen bytes, so the last four bytes are left to the plain loop. Returns the bytes done.
__attribute__((target("ssse3"))) std::size_t EncodeSsse3(const uint8_t* from, std::size_t size,
                                                         char* to) {
  const __m128i spread = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
  const __m128i highMask = _mm_set1_epi32(0x0fc0fc00);
  const __m128i highShift = _mm_set1_epi32(0x04000040);
  const __m128i lowMask = _mm_set1_epi32(0x003f03f0);
  const __m128i lowShift = _mm_set1_epi32(0x01000010);
  // Offsets by range: 0..25 'A', 26..51 'a', 52..61 '0', 62 '+', 63 '/'.
  const __m128i offsets =
      _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                    '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  std::size_t done = 0;
  for (; done + 16 <= size; done += 12, to += 16) {
    const __m128i in =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done)), spread);
    const __m128i indices = _mm_or_si128(_mm_mulhi_epu16(_mm_and_si128(in, highMask), highShift),
                                         _mm_mullo_epi16(_mm_and_si128(in, lowMask), lowShift));
    // 52..63 to 1..12, then 0..25 to 13; 26..51 stay 0.
    __m128i range = _mm_subs_epu8(indices, _mm_set1_epi8(51));
    range = _mm_or_si128(
        range, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), indices), _mm_set1_epi8(13)));
    const __m128i letters = _mm_add_epi8(_mm_shuffle_epi8(offsets, range), indices);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), letters);
  }
  return done;
}

bool HasSsse3() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return has;
}
#endif

}  // namespace

std::string Base64::Encode(ByteView bytes) {
  std::string out(EncodedSize(bytes.size()), '\0');
  EncodeTo(bytes, out.data());
  return out;
}

void Base64::EncodeTo(ByteView bytes, char* to) {
  // A save's cipher text is some 200 KB: sixteen letters a step where the processor can, else
  // two letters per twelve bits from a table, filled through a pointer.
  const uint8_t* from = bytes.data();
  std::size_t size = bytes.size();
#if defined(ENG_BASE64_SSSE3)
  if (HasSsse3()) {
    const std::size_t done = EncodeSsse3(from, size, to);
    from += done;
    to += done / 3 * 4;
    size -= done;
  }
#endif
  const uint8_t* const whole = from + size / 3 * 3;
  for (; from != whole; from += 3, to += 4) {
    const uint32_t n = (uint32_t(from[0]) << 16) | (uint32_t(from[1]) << 8) | from[2];
    std::memcpy(to, kPairs[n >> 12].data(), 2);
    std::memcpy(to + 2, kPairs[n & 0xFFF].data(), 2);
  }
  const size_t rest = size % 3;
  if (rest != 0) {
    const uint32_t n = (uint32_t(from[0]) << 16) | (rest == 2 ? uint32_t(from[1]) << 8 : 0);
    to[0] = kAlphabet[n >> 18];
    to[1] = kAlphabet[(n >> 12) & 63];
    to[2] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    to[3] = '=';
  }
}

bool Base64::Decode(std::string_view text, Bytes& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  Bytes result;
  result.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    if (last) {
      if (text[i + 3] == '=') pad = (text[i + 2] == '=') ? 2 : 1;
    }
    int v[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4 - pad; ++k) {
      v[k] = kDecode[static_cast<uint8_t>(text[i + k])];
      if (v[k] < 0) return false;  // '=' in the wrong place lands here too
    }
    uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | v[3];
    if (pad == 2 && (v[1] & 0x0F) != 0) return false;
    if (pad == 1 && (v[2] & 0x03) != 0) return false;
    result.push_back(static_cast<uint8_t>(n >> 16));
    if (pad < 2) result.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) result.push_back(static_cast<uint8_t>(n));
  }
  out = std::move(result);
  return true;
}

}  // namespace eng
