#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/io/Bytes.h"

namespace eng {

// Standard alphabet with '=' padding.
class Base64 {
 public:
  static std::string Encode(ByteView bytes);
  // The letters of `size` bytes.
  static constexpr std::size_t EncodedSize(std::size_t size) { return (size + 2) / 3 * 4; }
  // Writes the EncodedSize(bytes.size()) letters to `out`, for callers that place the text
  // themselves.
  static void EncodeTo(ByteView bytes, char* out);
  // Strict: refuses characters outside the alphabet (white space included), a length that is not a
  // multiple of 4, padding anywhere but the last one or two places, and unused bits that are not
  // zero. On refusal `out` is left empty.
  static bool Decode(std::string_view text, Bytes& out);
};

}  // namespace eng
