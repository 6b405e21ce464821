#pragma once

#include <cstdint>
#include <string>

namespace game {

// Short money and value texts: below 1000 the plain integer, otherwise divided by 1000 (at most
// four times) with "K", "M", "B" or "T". Rounding is exact on the decimal value, half away from
// zero, and happens after the suffix is chosen (999999 -> "1000K").
class CompactNumber {
 public:
  enum class Style {
    // "0" from 100, "0.#" from 10, "0.##" below: gold display and inventory screen.
    UpToTwoDecimals,
    // "0" from 100, "0.#" below: battle result panel.
    UpToOneDecimal,
  };

  static std::string Format(int64_t value, Style style = Style::UpToTwoDecimals);
};

}  // namespace game
