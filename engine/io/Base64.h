#pragma once

#include <string>
#include <string_view>

#include "engine/io/Bytes.h"

namespace eng {

// Standard alphabet with '=' padding.
class Base64 {
 public:
  static std::string Encode(ByteView bytes);
  // Strict: refuses characters outside the alphabet (white space included), a length that is not a
  // multiple of 4, padding anywhere but the last one or two places, and unused bits that are not
  // zero. On refusal `out` is left empty.
  static bool Decode(std::string_view text, Bytes& out);
};

}  // namespace eng
