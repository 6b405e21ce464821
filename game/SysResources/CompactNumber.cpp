#include "game/SysResources/CompactNumber.h"

#include <string>

namespace game {

std::string CompactNumber::Format(int64_t value, Style style) {
  if (value < 1000) return std::to_string(value);
  static const char* const kSuffixes[] = {"K", "M", "B", "T"};
  const uint64_t v = static_cast<uint64_t>(value);
  // Divisions: keep dividing while the quotient is at least 1000 and suffixes remain.
  int divisions = 1;
  uint64_t unit = 1000;
  while (divisions < 4 && v / unit >= 1000) {
    unit *= 1000;
    ++divisions;
  }
  const uint64_t whole = v / unit;
  int decimals = 0;
  if (whole < 10) {
    decimals = style == Style::UpToTwoDecimals ? 2 : 1;
  } else if (whole < 100) {
    decimals = 1;
  }
  // Exact integer rounding of v / unit to `decimals` places, half away from zero.
  uint64_t divisor = unit;
  for (int i = 0; i < decimals; ++i) divisor /= 10;
  uint64_t scaled = v / divisor;
  if ((v % divisor) * 2 >= divisor) ++scaled;
  uint64_t pow10 = 1;
  for (int i = 0; i < decimals; ++i) pow10 *= 10;
  std::string text = std::to_string(scaled / pow10);
  uint64_t fraction = scaled % pow10;
  int digits = decimals;
  while (digits > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  if (digits > 0) {
    std::string frac = std::to_string(fraction);
    text += "." + std::string(static_cast<size_t>(digits) - frac.size(), '0') + frac;
  }
  return text + kSuffixes[divisions - 1];
}

}  // namespace game
