/*
 * Turns hex text into colours and prints colours as text. Parsing collects digit values first and
 * writes the result only once every digit has proved valid.
 */
#include "engine/core/Color.h"

#include <ostream>

#include "engine/core/Text.h"

namespace eng {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::TryParseHex(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const std::size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int values[8];
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = HexDigit(text[i]);
    if (values[i] < 0) return false;
  }
  // Alpha starts at 255, so the three- and six-digit forms come out opaque.
  int channels[4] = {0, 0, 0, 255};
  if (n <= 4) {
    // Multiplying by 17 doubles the digit: A is 10 and gives 170, the same as AA (10 * 16 + 10).
    for (std::size_t i = 0; i < n; ++i) channels[i] = values[i] * 17;
  } else {
    for (std::size_t i = 0; i < n / 2; ++i) channels[i] = values[2 * i] * 16 + values[2 * i + 1];
  }
  out = FromBytes(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

Color Color::FromHex(std::string_view text, Color fallback) {
  Color c;
  return TryParseHex(text, c) ? c : fallback;
}

std::ostream& operator<<(std::ostream& out, Color c) {
  return out << "RGBA(" << Text::ToText(c.r) << ", " << Text::ToText(c.g) << ", "
             << Text::ToText(c.b) << ", " << Text::ToText(c.a) << ')';
}

}  // namespace eng
