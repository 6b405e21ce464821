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
  // literal braces; a placeholder without a matching argument stays as written.
  template <class... Ts>
  static std::string Format(std::string_view pattern, const Ts&... args) {
    const std::array<std::string, sizeof...(Ts)> texts{ToFormatArg(args)...};
    return FormatList(pattern, std::span<const std::string>(texts.data(), texts.size()));
  }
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

  // Exactly `decimals` fraction digits (0..20), rounding the exact binary value half away from
  // zero; a result of only zeros carries no minus sign ("0.00", never "-0.00").
  static std::string FormatFixed(double value, int decimals);
  // At most `maxDecimals` fraction digits, trailing zeros and a bare point dropped, no grouping
  // ("0.##" style: 1.5 -> "1.5", 2.0 -> "2", 0.125 with 2 -> "0.13").
  static std::string FormatUpTo(double value, int maxDecimals);
  // At least `width` digits, zero padded, sign in front: (1, 2) -> "01", (-1, 2) -> "-01".
  static std::string PadNumber(int value, int width);

  // Exact, case-sensitive replacement of every occurrence; an empty `from` changes nothing.
  static std::string Replace(std::string_view text, std::string_view from, std::string_view to);
  // Splits on every occurrence of `separator` (non-empty); empty pieces kept unless asked.
  static std::vector<std::string> Split(std::string_view text, std::string_view separator,
                                        bool removeEmpty = false);
  static std::string Join(std::span<const std::string> parts, std::string_view separator);

  // 32 lowercase hex digits of a random (version 4) id, from the random device so it never
  // consumes game random draws.
  static std::string NewGuid();

  // Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
  static void AppendUtf8(std::string& out, char32_t codePoint);
  // Decodes the code point at `index` and advances it; malformed bytes give U+FFFD, one byte.
  static char32_t DecodeUtf8(std::string_view text, std::size_t& index);

 private:
  static std::string FromInt64(int64_t value);
  static std::string FromUint64(uint64_t value);

  template <class T>
  static std::string ToFormatArg(const T& value) {
    if constexpr (requires { Text::ToText(value); }) {
      return Text::ToText(value);
    } else if constexpr (requires { value.ToString(); }) {
      return value.ToString();
    } else {
      static_assert(sizeof(T) == 0, "Text::Format: no text form for this argument type");
    }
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
