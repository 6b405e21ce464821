/*
 * Pins the Text helpers with tables of inputs and expected strings: counting and trimming UTF-8,
 * ASCII case folding, placeholder formatting, number text, and splitting, joining and replacing.
 * Malformed input is a recurring case: bad UTF-8 is counted byte by byte, and an invalid
 * placeholder comes back as written. Number text is tested first through ToText, FormatFixed and
 * FormatUpTo, then through format specifiers inside placeholders, which follow the same rounding
 * rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Text.h"

namespace eng {
namespace {

TEST(TextLength, CodePointsAndUtf16Units) {
  struct Case {
    const char* text;
    std::size_t utf8;
    std::size_t utf16;
  };
  // A code point above U+FFFF takes two UTF-16 units, so "a\U0001F600b中" has 4 code points and 1 +
  // 2 + 1 + 1 = 5 units. Each malformed byte counts as one in both lengths.
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"中文", 2, 2},
      {"\U0001F600", 1, 2},
      {"a\U0001F600b中", 4, 5},
      {"\xff", 1, 1},          // stray byte
      {"\xe4\xb8", 2, 2},      // truncated sequence: each byte on its own
      {"\xc0\xaf", 2, 2},      // overlong encoding is not a code point
      {"\xed\xa0\x80", 3, 3},  // encoded surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::Utf8Length(c.text), c.utf8) << c.text;
    EXPECT_EQ(Text::Utf16Length(c.text), c.utf16) << c.text;
  }
}

TEST(TextWhiteSpace, TrimAndBlankUseUnicodeWhiteSpace) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  // White space such as U+3000 takes several bytes in UTF-8, so trimming has to step by whole code
  // points. The no-break spaces U+00A0, U+2007 and U+202F are trimmed too, while spaces between
  // words stay.
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"  a b  ", "a b"},
      {"\t\r\n\v\fx\n", "x"},
      {"\u3000名字\u3000", "名字"},
      {"\u00a0x\u00a0", "x"},
      {"\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200ax", "x"},
      {"\u2028\u2029\u205f\u1680\u0085\u202fx\u3000", "x"},
      {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not white space
      {"\ufeffx", "\ufeffx"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::Trim(c.text), c.trimmed) << c.text;

  EXPECT_EQ(Text::TrimStart("\u3000 a \u3000"), "a \u3000");
  EXPECT_EQ(Text::TrimEnd("\u3000 a \u3000"), "\u3000 a");

  // The empty string counts as blank.
  for (const char* blank : {"", " ", "\u3000", "\u00a0\t", "\u2028\u2029\u0085"}) {
    EXPECT_TRUE(Text::IsBlank(blank)) << blank;
  }
  for (const char* notBlank : {"a", "\u200b", " .", "\u3000x"}) {
    EXPECT_FALSE(Text::IsBlank(notBlank)) << notBlank;
  }
}

TEST(TextCase, AsciiFoldingOnly) {
  EXPECT_TRUE(Text::EqualsIgnoreCase("Hero_Knight", "hero_KNIGHT"));
  EXPECT_FALSE(Text::EqualsIgnoreCase("hero", "heroes"));
  EXPECT_FALSE(Text::EqualsIgnoreCase("\u00e9", "\u00c9"));  // non-ASCII letters are not folded
  EXPECT_TRUE(Text::StartsWithIgnoreCase("Skill_Fire", "skill_"));
  // A prefix longer than the text is simply no match.
  EXPECT_FALSE(Text::StartsWithIgnoreCase("Sk", "skill"));
  EXPECT_TRUE(Text::EndsWithIgnoreCase("icon.PNG", ".png"));
  // The bytes of non-ASCII characters pass through unchanged.
  EXPECT_EQ(Text::ToLowerAscii("AbC-中"), "abc-中");
  EXPECT_EQ(Text::ToUpperAscii("AbC-中"), "ABC-中");
}

TEST(TextCase, IdContainersIgnoreAsciiCase) {
  IdMap<int> map;
  map["Sword"] = 1;
  // Finds the entry made by "Sword" and overwrites its value, so the map still holds one entry.
  map["SWORD"] = 2;
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("sword"), 2);
  EXPECT_NE(map.find("sWoRd"), map.end());
  EXPECT_EQ(map.find("Swords"), map.end());

  IdSet set{"abc", "ABC", "Abd"};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_TRUE(set.contains("aBc"));
  // Keys that compare equal must hash equal, or a hashed container would look for them in the
  // wrong bucket.
  EXPECT_EQ(IdHash{}("Hero"), IdHash{}("hERO"));
  EXPECT_TRUE(IdEqual{}("Hero", "hERO"));
}

TEST(TextFormat, CompositePlaceholders) {
  EXPECT_EQ(Text::Format("{0} x{1}", "铁剑", 3), "铁剑 x3");
  EXPECT_EQ(Text::Format("{0} 获得 {1} 经验值，当前: {2}/{3}", "阿尔", 15, 40, 100),
            "阿尔 获得 15 经验值，当前: 40/100");
  EXPECT_EQ(Text::Format("{0}|AttackDown|{1}|{2}", "rnd", 0.5f, 12345), "rnd|AttackDown|0.5|12345");
  EXPECT_EQ(Text::Format("{1}{0}{1}", 'a', std::string("b")), "bab");
  // Booleans are written with a capital letter.
  EXPECT_EQ(Text::Format("{0} {1}", true, false), "True False");
  EXPECT_EQ(Text::Format("{9}", 0, 1, 2, 3, 4, 5, 6, 7, 8, "nine"), "nine");

  // Doubled braces stand for one literal brace, so "{{{0}}}" reads as a brace, the placeholder and
  // a brace. The 20-digit index is too large for 64 bits and must not wrap round to a valid one.
  struct Case {
    const char* pattern;
    const char* out;
  };
  // One argument "A"; everything that is not a valid placeholder stays as written.
  const Case cases[] = {
      {"{{0}}", "{0}"}, {"{{{0}}}", "{A}"}, {"{5}", "{5}"},
      {"{", "{"},       {"}", "}"},         {"{x}", "{x}"},
      {"{0", "{0"},     {"{}", "{}"},       {"a{0}b{0}", "aAbA"},
      {"{-1}", "{-1}"}, {"", ""},           {"{99999999999999999999}", "{99999999999999999999}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::Format(c.pattern, "A"), c.out) << c.pattern;
}

TEST(TextNumbers, ShortestRoundTripFloats) {
  struct FloatCase {
    float in;
    const char* out;
  };
  // Plain notation holds down to 0.0001; 1e-5 switches to an exponent, which has a sign and at
  // least two digits.
  const FloatCase floats[] = {
      {1.5f, "1.5"},     {0.1f, "0.1"},       {100.f, "100"},
      {0.f, "0"},        {-2.5f, "-2.5"},     {123456.79f, "123456.79"},
      {1e6f, "1000000"}, {0.0001f, "0.0001"}, {1e-5f, "1E-05"},
      {1e20f, "1E+20"},
  };
  for (const FloatCase& c : floats) EXPECT_EQ(Text::ToText(c.in), c.out);

  struct DoubleCase {
    double in;
    const char* out;
  };
  // 0.1 + 0.2 is not the same double as 0.3 and needs 17 digits to tell them apart. A 15-digit
  // whole number stays plain, while 1e15 already gets an exponent.
  const DoubleCase doubles[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {0.3, "0.3"},
      {1.5e-7, "1.5E-07"},
      {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const DoubleCase& c : doubles) EXPECT_EQ(Text::ToText(c.in), c.out);

  // Shortest text reads back to the same float.
  for (float v : {0.1f, 1.f / 3.f, 16777217.f, 3.4028235e38f, 1.17549435e-38f}) {
    // The list includes the largest float and the smallest normal one. 16777217 does not fit a
    // float and has become 16777216 before ToText sees it.
    EXPECT_EQ(std::stof(Text::ToText(v)), v) << Text::ToText(v);
  }
  EXPECT_EQ(Text::ToText(-5), "-5");
  // The magnitude of this value does not fit in int64_t, so it cannot be written by negating it
  // first.
  EXPECT_EQ(Text::ToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(Text::ToText(std::size_t{42}), "42");
}

TEST(TextNumbers, FixedAndUpToDecimals) {
  // Fixed rounds the exact binary value; up-to rounds the 15-significant-digit value, so the two
  // differ where the stored double lies just below a written tie (2.675, 1.005, 9.995).
  struct Case {
    double in;
    int decimals;
    const char* fixed;
    const char* upTo;
  };
  // Fixed keeps trailing zeros and up-to drops them together with a bare point: 9.9951 carries
  // over to "10.00" and "10". Negative decimals act like 0. 1e21 is beyond the 64-bit integers, so
  // its digits cannot come from a scaled integer.
  const Case cases[] = {
      {1.5, 2, "1.50", "1.5"},
      {2.0, 2, "2.00", "2"},
      {0.125, 2, "0.13", "0.13"},  // exact tie: away from zero
      {-0.125, 2, "-0.13", "-0.13"},
      {2.675, 2, "2.67", "2.68"},
      {1.005, 2, "1.00", "1.01"},
      {9.995, 2, "9.99", "10"},
      {9.9951, 2, "10.00", "10"},
      {0.5, 0, "1", "1"},
      {-2.5, 0, "-3", "-3"},
      {99.5, 0, "100", "100"},
      {-0.001, 2, "0.00", "0"},  // no "-0"
      {-0.0, 2, "0.00", "0"},
      {12.3456, 2, "12.35", "12.35"},
      {0.004, 2, "0.00", "0"},
      {0.005, 2, "0.01", "0.01"},
      {1000000.0, 2, "1000000.00", "1000000"},
      {0.1 + 0.2, 2, "0.30", "0.3"},
      {123456789.125, 2, "123456789.13", "123456789.13"},
      {1e21, 1, "1000000000000000000000.0", "1000000000000000000000"},
      {3.0, -1, "3", "3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::FormatFixed(c.in, c.decimals), c.fixed) << c.in;
    EXPECT_EQ(Text::FormatUpTo(c.in, c.decimals), c.upTo) << c.in;
  }
  // A float keeps 7 significant digits: the authored 1.005 shows as written, and float noise
  // such as 0.15f * 100 disappears.
  EXPECT_EQ(Text::FormatUpTo(1.005f, 2), "1.01");
  EXPECT_EQ(Text::FormatUpTo(0.15f * 100.f, 2), "15");
  EXPECT_EQ(Text::FormatUpTo(0.125f * 100.f, 2), "12.5");
  // Widening to double selects the 15-digit rule. The stored value is about 1.004999995, so it now
  // rounds down to 1.00 and shows as "1".
  EXPECT_EQ(Text::FormatUpTo(static_cast<double>(1.005f), 2), "1");
  EXPECT_EQ(Text::FormatUpTo(42, 2), "42");
}

TEST(TextFormat, NumberFormatsInPlaceholders) {
  struct Case {
    const char* pattern;
    const char* out;
  };
  // Arguments: 2.675 (double), 1.005f (float), 7 (int), "t" (text).
  const Case cases[] = {
      {"{0:0.##}", "2.68"},       {"{1:0.##}", "1.01"},   {"{0:0}", "3"},
      {"{0:0.0#}", "2.68"},       {"{0:0.000}", "2.675"}, {"{2:0.##}", "7"},
      {"{2:0.00}", "7.00"},       {"{0:F2}", "2.67"},     {"{2:D3}", "007"},
      {"{0:D3}", "{0:D3}"},       {"{3:0.##}", "t"},      {"{0:X}", "{0:X}"},
      {"{0:0.}", "{0:0.}"},       {"{0:}", "2.675"},      {"{0:0.##", "{0:0.##"},
      {"{0}{2:0}{3}", "2.6757t"},
  };
  // The specifier picks the rounding rule: for 2.675, F2 gives the fixed "2.67" and 0.## the up-to
  // "2.68". In 0.0# the zero is a required decimal and the # an optional one. D applies to
  // integers only, so on a double the placeholder stays as written, while text ignores a number
  // pattern and an empty specifier acts as none.
  for (const Case& c : cases) {
    EXPECT_EQ(Text::Format(c.pattern, 2.675, 1.005f, 7, "t"), c.out) << c.pattern;
  }
  EXPECT_EQ(Text::Format("{0:D2}", -1), "-01");
}

TEST(TextNumbers, PadNumber) {
  struct Case {
    int value;
    int width;
    const char* out;
  };
  // The width counts digits and not the sign, so -1 at width 2 gives "-01". Longer numbers are
  // never cut.
  const Case cases[] = {
      {1, 2, "01"},
      {10, 2, "10"},
      {123, 2, "123"},
      {0, 2, "00"},
      {-1, 2, "-01"},
      {7, 0, "7"},
      {std::numeric_limits<int>::min(), 2, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::PadNumber(c.value, c.width), c.out);
}

TEST(TextEditing, ReplaceSplitJoin) {
  EXPECT_EQ(Text::Replace("{skillName}: {skillName}", "{skillName}", "火球"), "火球: 火球");
  EXPECT_EQ(Text::Replace("{SkillName}", "{skillName}", "x"), "{SkillName}");  // case-sensitive
  // Matches are taken from the left and do not overlap: the first two letters become "b" and the
  // last one remains.
  EXPECT_EQ(Text::Replace("aaa", "aa", "b"), "ba");
  // An empty search text matches nothing and leaves the input alone.
  EXPECT_EQ(Text::Replace("abc", "", "x"), "abc");

  EXPECT_EQ(Text::Split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  // The third argument drops empty pieces, here both the middle one and the one after the last
  // comma.
  EXPECT_EQ(Text::Split("a,,b,", ",", true), (std::vector<std::string>{"a", "b"}));
  // Splitting an empty text gives one empty piece, not an empty list.
  EXPECT_EQ(Text::Split("", ","), (std::vector<std::string>{""}));
  EXPECT_EQ(Text::Split("a::b", "::"), (std::vector<std::string>{"a", "b"}));
  const std::vector<std::string> parts{"x", "", "z"};
  EXPECT_EQ(Text::Join(parts, ", "), "x, , z");
  // Join and Split undo each other here because no part contains the separator and empty parts are
  // kept.
  EXPECT_EQ(Text::Split(Text::Join(parts, "|"), "|"), parts);
}

TEST(TextGuid, LowercaseHexAndNoRandomDraws) {
  RandomScope scope;
  // The entry is a probe: making identifiers must not use up draws, or seeded and scripted
  // sequences would shift.
  Random::Script({0.5});
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string id = Text::NewGuid();
    ASSERT_EQ(id.size(), 32u);
    for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
    seen.insert(id);
  }
  // A repeated identifier would leave the set smaller than 50.
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(Random::ScriptedRemaining(), 1u);
}

}  // namespace
}  // namespace eng
