/*
 * Checks how whole amounts turn into short texts with K, M, B and T suffixes, in the default style
 * and in one with at most one decimal. A wrong row does not stop the loop, and its value is
 * printed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/SysResources/CompactNumber.h"

namespace game {
namespace {

// Decimals shrink as the scaled number grows: 1.23K, 12.3K, 123K. Trailing zeros go, so 9995
// rounds from 9.995 to 10.00 and shows 10K. Negative amounts stay unshortened.
TEST(CompactNumber, GoldDisplayRoundsExactDecimalsHalfAwayFromZero) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {-5000, "-5000"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {1000, "1K"},
      {1005, "1.01K"},  // 1.005 is not exact in binary; the decimal tie rounds up
      {1004, "1K"},
      {1234, "1.23K"},
      {1500, "1.5K"},
      {2500, "2.5K"},
      {9995, "10K"},
      {10050, "10.1K"},
      {12345, "12.3K"},
      {99950, "100K"},
      {123456, "123K"},
      {999499, "999K"},
      {999999, "1000K"},  // the suffix is chosen before rounding
      {1000000, "1M"},
      {1234567, "1.23M"},
      {1000000000, "1B"},
      {1000000000000, "1T"},
      {1000000000000000, "1000T"},
      {std::numeric_limits<int64_t>::max(), "9223372T"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompactNumber::Format(c.value), c.text) << c.value;
  }
}

// With one decimal, 1005 falls to 1K, while the tie 1050 still rounds up to 1.1K.
TEST(CompactNumber, ResultPanelStyleKeepsOneDecimal) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {999, "999"},     {1005, "1K"},    {1050, "1.1K"},   {1234, "1.2K"},
      {12345, "12.3K"}, {99950, "100K"}, {150000, "150K"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompactNumber::Format(c.value, CompactNumber::Style::UpToOneDecimal), c.text)
        << c.value;
  }
}

}  // namespace
}  // namespace game
