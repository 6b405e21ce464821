#include "engine/io/Base64.h"

#include <array>
#include <cstring>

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

}  // namespace

std::string Base64::Encode(ByteView bytes) {
  // Sized once and filled through a pointer, two letters per twelve bits: a save's cipher text is
  // some 200 KB, and appending letter by letter cost more than the cipher itself.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  char* to = out.data();
  const uint8_t* from = bytes.data();
  const uint8_t* const whole = from + bytes.size() / 3 * 3;
  for (; from != whole; from += 3, to += 4) {
    const uint32_t n = (uint32_t(from[0]) << 16) | (uint32_t(from[1]) << 8) | from[2];
    std::memcpy(to, kPairs[n >> 12].data(), 2);
    std::memcpy(to + 2, kPairs[n & 0xFFF].data(), 2);
  }
  const size_t rest = bytes.size() % 3;
  if (rest != 0) {
    const uint32_t n = (uint32_t(from[0]) << 16) | (rest == 2 ? uint32_t(from[1]) << 8 : 0);
    to[0] = kAlphabet[n >> 18];
    to[1] = kAlphabet[(n >> 12) & 63];
    to[2] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    to[3] = '=';
  }
  return out;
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
