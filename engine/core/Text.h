#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

// Text helpers. Strings are UTF-8 throughout; malformed bytes count as one code point each.
class Text {
 public:
  // Code points.
  static std::size_t Utf8Length(std::string_view text);
  // UTF-16 code units: code points above U+FFFF count 2.
  static std::size_t Utf16Length(std::string_view text);

  // Unicode White_Space: ASCII tab, line feed, vertical tab, form feed, carriage return and
  // space, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
  static bool IsWhiteSpace(char32_t codePoint);
  static std::string Trim(std::string_view text);
  static std::string TrimStart(std::string_view text);
  static std::string TrimEnd(std::string_view text);
  // Empty or white space only.
  static bool IsBlank(std::string_view text);

  // Case-insensitive comparisons fold ASCII letters only; that is enough for ids and keeps
  // them independent of locale.
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
  static bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
  static bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
  static std::string ToLowerAscii(std::string_view text);
  static std::string ToUpperAscii(std::string_view text);
  static constexpr char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }

  // Composite formatting: "{0}".."{9}" (any index) take the argument's ToText; "{{" and "}}" are
  // literal braces; a placeholder without a matching argument stays as written. Numeric
  // arguments also take a format after a colon: "{1:0.##}" / "{1:0}" / "{1:0.0#}" (as
  // FormatUpTo, with at least as many decimals as there are zeros), "{1:F2}" (FormatFixed),
  // "{1:D3}" (PadNumber, integers only). Any other format leaves the placeholder as written.
  template <class... Ts>
  static std::string Format(std::string_view pattern, const Ts&... args) {
    const std::array<FormatArg, sizeof...(Ts)> converted{ToFormatArg(args)...};
    return FormatArgs(pattern, std::span<const FormatArg>(converted.data(), converted.size()));
  }
  // Format with arguments that are already text.
  static std::string FormatList(std::string_view pattern, std::span<const std::string> args);

  // Invariant text. Floats use the shortest text that reads back to the same value ("1.5",
  // "0.1", "100"), in plain notation from 1e-4 up to 1e15 and "1E+20"-style outside it.
  static std::string ToText(bool value);  // "True" / "False"
  static std::string ToText(float value);
  static std::string ToText(double value);
  static std::string ToText(std::string_view value) { return std::string(value); }
  static std::string ToText(const std::string& value) { return value; }
  static std::string ToText(const char* value) { return value ? std::string(value) : ""; }
  static std::string ToText(char value) { return std::string(1, value); }
  template <class T>
  requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) static std::string
      ToText(T value) {
    if constexpr (std::is_signed_v<T>) {
      return FromInt64(static_cast<int64_t>(value));
    } else {
      return FromUint64(static_cast<uint64_t>(value));
    }
  }

  // Exactly `decimals` fraction digits (0..20) of the exact binary value, rounded half away from
  // zero; a result of only zeros carries no minus sign ("0.00", never "-0.00").
  static std::string FormatFixed(double value, int decimals);
  // At most `maxDecimals` fraction digits (0..20), trailing zeros and a bare point dropped, no
  // grouping ("0.##" style: 1.5 -> "1.5", 2.0 -> "2"). The value is first taken to 15
  // significant digits (7 for a float) and then rounded half away from zero, so a value
  // written as 2.675 shows as 2.68 although its binary form lies just below. Never "-0".
  static std::string FormatUpTo(double value, int maxDecimals);
  static std::string FormatUpTo(float value, int maxDecimals);
  template <class T>
  requires std::integral<T>
  static std::string FormatUpTo(T value, int maxDecimals) {
    return FormatUpTo(static_cast<double>(value), maxDecimals);
  }
  // At least `width` digits, zero padded, sign in front: (1, 2) -> "01", (-1, 2) -> "-01".
  static std::string PadNumber(int value, int width);

  // Exact, case-sensitive replacement of every occurrence; an empty `from` changes nothing.
  static std::string Replace(std::string_view text, std::string_view from, std::string_view to);
  // Splits on every occurrence of `separator` (non-empty); empty pieces kept unless asked.
  static std::vector<std::string> Split(std::string_view text, std::string_view separator,
                                        bool removeEmpty = false);
  static std::string Join(std::span<const std::string> parts, std::string_view separator);

  // 32 lowercase hex digits of a random (version 4) id, from a generator of its own seeded by
  // the random device, so it never consumes game random draws.
  static std::string NewGuid();

  // Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
  static void AppendUtf8(std::string& out, char32_t codePoint);
  // Decodes the code point at `index` and advances it; malformed bytes give U+FFFD, one byte.
  static char32_t DecodeUtf8(std::string_view text, std::size_t& index);

 private:
  // A Format argument: its text and, for numbers, the value for format specifiers.
  struct FormatArg {
    enum class Kind { Text, Integer, Double, Float };
    std::string text;
    Kind kind = Kind::Text;
    int64_t integer = 0;
    double number = 0.0;
  };

  static std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);
  static bool ApplyFormatSpec(const FormatArg& arg, std::string_view layout, std::string& out);
  static std::string FromInt64(int64_t value);
  static std::string FromUint64(uint64_t value);
  // Rounds |value| to `significantDigits`, then to at most `maxDecimals` half away from zero.
  static std::string FormatDecimals(double value, int significantDigits, int minDecimals,
                                    int maxDecimals);
  // `digits` with the decimal point after `pointPos` of them, rounded to `maxDecimals` half away
  // from zero, trailing zeros dropped down to `minDecimals`.
  static std::string RoundedDecimal(bool negative, std::string digits, int pointPos,
                                    int minDecimals, int maxDecimals);

  template <class T>
  static FormatArg ToFormatArg(const T& value) {
    FormatArg arg;
    if constexpr (std::same_as<T, float>) {
      arg.kind = FormatArg::Kind::Float;
      arg.number = value;
    } else if constexpr (std::same_as<T, double>) {
      arg.kind = FormatArg::Kind::Double;
      arg.number = value;
    } else if constexpr (std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) {
      arg.kind = FormatArg::Kind::Integer;
      arg.integer = static_cast<int64_t>(value);
      arg.number = static_cast<double>(value);
    }
    if constexpr (requires { Text::ToText(value); }) {
      arg.text = Text::ToText(value);
    } else if constexpr (requires { value.ToString(); }) {
      arg.text = value.ToString();
    } else {
      static_assert(sizeof(T) == 0, "Text::Format: no text form for this argument type");
    }
    return arg;
  }
};

// ASCII case-insensitive hash and equality for id containers.
struct IdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    uint64_t h = 1469598103934665603ull;
    for (char c : text) {
      h ^= static_cast<unsigned char>(Text::ToLowerAscii(c));
      h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};

struct IdEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return Text::EqualsIgnoreCase(a, b);
  }
};

template <class V>
using IdMap = std::unordered_map<std::string, V, IdHash, IdEqual>;
using IdSet = std::unordered_set<std::string, IdHash, IdEqual>;

}  // namespace eng
