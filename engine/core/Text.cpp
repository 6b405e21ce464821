/*
 * Decodes, measures, trims and splits UTF-8 text, fills in format patterns, turns numbers into
 * text and makes random ids. Walks over code points go through DecodeUtf8, which moves on by at
 * least one byte even on malformed input, so those loops end. A pattern runs from FormatArgs to
 * ApplyFormatSpec for each placeholder with a spec, and from there to FormatFixed or
 * FormatDecimals. Both of these produce a plain digit string and leave rounding, trimming and the
 * sign to RoundedDecimal. The only state kept between calls is the random generator in NewGuid,
 * one per thread.
 */
#include "engine/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>

namespace eng {

namespace {

// Returned for malformed bytes when decoding, and written for values that have no UTF-8 form when
// encoding.
constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80 to 0xBF, whose top two bits are 10.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Shortest round-trip digits of a finite value: `digits` without the point, value =
// d1.d2d3... x 10^exponent.
template <class F>
void ShortestDigits(F value, std::string& digits, int& exponent) {
  char buf[64];
  // Without a precision argument to_chars writes the fewest digits that read back as the same F,
  // so 1234.5 becomes "1.2345e+03", giving digits "12345" and exponent 3.
  const auto result = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  // The caller restores the sign from signbit, which also covers negative zero.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t e = text.find('e');
  digits.clear();
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  // atoi accepts the leading '+' that to_chars writes in the exponent.
  exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
}

// Lays the shortest digits out in one of three forms: scientific for very large or small values,
// "0." with leading zeros for exponents -4 to -1, and plain notation for 0 to 14. NaN and the
// infinities return first because they have no digits to lay out.
template <class F>
std::string ShortestText(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::string digits;
  int exponent = 0;
  ShortestDigits(value, digits, exponent);
  std::string out;
  if (std::signbit(value)) out.push_back('-');
  // 1e15 gives "1E+15" and 0.000015 gives "1.5E-05", while 0.00015 (exponent -4) still prints in
  // full.
  if (exponent >= 15 || exponent < -4) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits.
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    // For 0.00015 the exponent is -4, so three zeros go between the point and "15".
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // An exponent of 3 means four digits before the point: "12" is filled up to "1200", and "12345"
  // is cut into "1234.5".
  const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= intDigits) {
    out += digits;
    out.append(intDigits - digits.size(), '0');
  } else {
    out.append(digits, 0, intDigits);
    out.push_back('.');
    out.append(digits, intDigits, std::string::npos);
  }
  return out;
}

// Finds the kept range as byte offsets that fall between decoded code points, so a multi-byte
// character is never cut. Blank text trimmed at the start leaves first at the end of the text, and
// the result is empty.
template <class Pred>
std::string TrimImpl(std::string_view text, bool start, bool end, Pred isSpace) {
  std::size_t first = 0;
  std::size_t last = text.size();
  if (start) {
    std::size_t i = 0;
    while (i < text.size()) {
      // Decoding moves a copy, so i still points at the first non-space character when the loop
      // breaks.
      std::size_t next = i;
      if (!isSpace(Text::DecodeUtf8(text, next))) break;
      i = next;
    }
    first = i;
  }
  if (end) {
    // Walk forward remembering where the last non-space code point ends.
    std::size_t i = first;
    std::size_t keepEnd = first;
    while (i < text.size()) {
      // Decoding has already moved i past the code point, so i is the end offset to keep.
      const char32_t cp = Text::DecodeUtf8(text, i);
      if (!isSpace(cp)) keepEnd = i;
    }
    last = keepEnd;
  }
  return std::string(text.substr(first, last - first));
}

}  // namespace

// Reads one code point at index and moves index past it. The caller must ensure index <
// text.size(), as the first byte is read unchecked. Each failure consumes one byte only, so a
// valid character right after a broken sequence is still found; the cut-off pair E2 82 yields two
// replacements.
char32_t Text::DecodeUtf8(std::string_view text, std::size_t& index) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(index);
  if (lead < 0x80) {
    ++index;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  // The smallest value that needs this sequence length; anything below it is an overlong form,
  // such as C0 80 for 0.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    // The lead is a stray continuation byte or 0xF8 and above, which start no sequence.
    ++index;
    return kReplacement;
  }
  // index + extra is the position of the last byte needed, so this keeps the loop below from
  // reading past the end.
  if (index + static_cast<std::size_t>(extra) >= text.size()) {
    ++index;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = byte(index + static_cast<std::size_t>(k));
    if (!IsContinuation(c)) {
      ++index;
      return kReplacement;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
    // 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Well-formed bits can still encode a value that is not allowed: overlong forms, surrogates, or
  // values past the Unicode range such as F4 90 80 80, which is 0x110000.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++index;
    return kReplacement;
  }
  index += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// The reverse of DecodeUtf8. The lead byte marks the length and holds the top bits, and each later
// byte carries six more: 0x20AC becomes E2 82 AC.
void Text::AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t Text::Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    DecodeUtf8(text, i);
    ++count;
  }
  return count;
}

// Code points from 0x10000 up take a surrogate pair in UTF-16. A malformed byte counts as one
// unit, since its replacement lies below that limit.
std::size_t Text::Utf16Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    count += DecodeUtf8(text, i) >= 0x10000 ? 2 : 1;
  }
  return count;
}

// The first two tests settle ASCII without the switch. The replacement character is not a space,
// so a malformed byte stops a trim.
bool Text::IsWhiteSpace(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string Text::Trim(std::string_view text) { return TrimImpl(text, true, true, IsWhiteSpace); }
std::string Text::TrimStart(std::string_view text) {
  return TrimImpl(text, true, false, IsWhiteSpace);
}
std::string Text::TrimEnd(std::string_view text) {
  return TrimImpl(text, false, true, IsWhiteSpace);
}

// Empty text counts as blank.
bool Text::IsBlank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!IsWhiteSpace(DecodeUtf8(text, i))) return false;
  }
  return true;
}

// Works byte by byte, so texts of different byte length are unequal; the size check also keeps
// b[i] in range.
bool Text::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

bool Text::StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool Text::EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // The size test must come first, or the unsigned subtraction would wrap around for a suffix
  // longer than the text.
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string Text::ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

// Changes only the bytes 'a' to 'z', so multi-byte UTF-8 sequences pass through intact.
std::string Text::ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Text::FormatList(std::string_view pattern, std::span<const std::string> args) {
  std::vector<FormatArg> converted(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) converted[i].text = args[i];
  return FormatArgs(pattern, converted);
}

// Replaces {index} and {index:spec}, and turns doubled braces into single ones. A placeholder that
// can't be filled is copied as it stands instead of raising an error: with one argument, "{0} {5}"
// keeps its "{5}".
std::string Text::FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '{') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
        out.push_back('{');
        i += 2;
        continue;
      }
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool overflow = false;
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
        // Tested before each multiplication, and the flag stays set, so a long run of digits can't
        // wrap around to a valid index.
        if (index > 100000) overflow = true;
        index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
        ++j;
      }
      // At least one digit is required, so "{}" stays literal.
      const bool hasIndex = j > i + 1 && !overflow && index < args.size();
      std::string_view layout;
      bool hasSpec = false;
      if (hasIndex && j < pattern.size() && pattern[j] == ':') {
        // Stopping at either brace means a '{' inside the spec, or no closing brace, leaves the
        // placeholder unmatched.
        const std::size_t close = pattern.find_first_of("{}", j + 1);
        if (close != std::string_view::npos && pattern[close] == '}') {
          layout = pattern.substr(j + 1, close - j - 1);
          hasSpec = true;
          j = close;
        }
      }
      if (hasIndex && j < pattern.size() && pattern[j] == '}') {
        if (!hasSpec) {
          out += args[index].text;
          i = j + 1;
          continue;
        }
        std::string formatted;
        if (ApplyFormatSpec(args[index], layout, formatted)) {
          out += formatted;
          i = j + 1;
          continue;
        }
      }
      // Only the brace is emitted and scanning resumes right behind it, so in "{a{0}" the inner
      // placeholder is still filled.
      out.push_back('{');
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out.push_back('}');
      i += 2;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// Returns false for a spec it doesn't support, on which FormatArgs leaves the placeholder in the
// output.
bool Text::ApplyFormatSpec(const FormatArg& arg, std::string_view layout, std::string& out) {
  if (layout.empty()) {
    out = arg.text;
    return true;
  }
  if (arg.kind == FormatArg::Kind::Text) {
    out = arg.text;  // text ignores number formats
    return true;
  }
  // Takes one or two digits, so a bare "F" or "D" is rejected.
  const auto count = [](std::string_view digits, int& n) {
    if (digits.empty() || digits.size() > 2) return false;
    n = 0;
    for (char d : digits) {
      if (d < '0' || d > '9') return false;
      n = n * 10 + (d - '0');
    }
    return true;
  };
  const char kind = layout.front();
  int n = 0;
  if ((kind == 'F' || kind == 'f') && count(layout.substr(1), n)) {
    out = FormatFixed(arg.number, n);
    return true;
  }
  if ((kind == 'D' || kind == 'd') && count(layout.substr(1), n)) {
    // Floating-point arguments don't support D.
    if (arg.kind != FormatArg::Kind::Integer) return false;
    const bool negative = arg.integer < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude int64_t
    // can't hold.
    std::string digits = FromUint64(negative ? 0 - static_cast<uint64_t>(arg.integer)
                                             : static_cast<uint64_t>(arg.integer));
    // The width counts digits without the sign: -7 with D3 gives "-007".
    if (static_cast<int>(digits.size()) < n) {
      digits.insert(0, static_cast<std::size_t>(n) - digits.size(), '0');
    }
    out = negative ? "-" + digits : digits;
    return true;
  }
  // "0", "0.##", "0.0#": a zero, then optionally a point, zeros (always shown), hashes.
  if (kind != '0') return false;
  // "0.0#" gives a minimum of 1 and a maximum of 2 decimals, so 2.0 prints as "2.0" and 1.25 as
  // "1.25".
  int minDecimals = 0;
  int maxDecimals = 0;
  if (layout.size() > 1) {
    if (layout[1] != '.') return false;
    std::size_t k = 2;
    while (k < layout.size() && layout[k] == '0') ++k;
    minDecimals = static_cast<int>(k - 2);
    while (k < layout.size() && layout[k] == '#') ++k;
    maxDecimals = static_cast<int>(k - 2);
    // Rejects anything after the hashes, and a point with no decimals behind it.
    if (k != layout.size() || maxDecimals == 0) return false;
  }
  // An integer has no fraction for hashes to show, so only the required zeros are added. Using its
  // text avoids a detour through double, which would round long values.
  if (arg.kind == FormatArg::Kind::Integer) {
    out = arg.text;
    if (minDecimals > 0) out += "." + std::string(static_cast<std::size_t>(minDecimals), '0');
    return true;
  }
  out = FormatDecimals(arg.number, arg.kind == FormatArg::Kind::Float ? 7 : 15, minDecimals,
                       maxDecimals);
  return true;
}

std::string Text::ToText(bool value) { return value ? "True" : "False"; }
// Passed on as float, so 0.1f prints as "0.1" and not with the extra digits it has as a double.
std::string Text::ToText(float value) { return ShortestText(value); }
std::string Text::ToText(double value) { return ShortestText(value); }

std::string Text::FromInt64(int64_t value) { return std::to_string(value); }
std::string Text::FromUint64(uint64_t value) { return std::to_string(value); }

// Rounds the exact binary value, halves away from zero: 2.5 with no decimals gives "3". The double
// nearest 1.005 lies slightly below it, so two decimals give "1.00", where FormatUpTo gives
// "1.01".
std::string Text::FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return ToText(value);
  decimals = std::clamp(decimals, 0, 20);
  // Enough extra exact digits that they decide the rounding; printf-style formatting would
  // break exact ties to even instead of away from zero.
  constexpr int kExtra = 40;
  // The largest double has 309 digits before the point; with the point and at most 60 decimals it
  // fits.
  char buf[512];
  const auto result = std::to_chars(buf, buf + sizeof(buf), std::fabs(value),
                                    std::chars_format::fixed, decimals + kExtra);
  std::string digits(buf, static_cast<std::size_t>(result.ptr - buf));
  // At least 40 decimals are requested, so there is a point to find, and its position equals the
  // number of integer digits.
  const std::size_t point = digits.find('.');
  digits.erase(point, 1);
  return RoundedDecimal(std::signbit(value), std::move(digits), static_cast<int>(point), decimals,
                        decimals);
}

std::string Text::FormatUpTo(double value, int maxDecimals) {
  return FormatDecimals(value, 15, 0, maxDecimals);
}

// Seven digits hide the noise of widening a float: 0.1f is about 0.10000000149 as a double but is
// formatted as "0.1".
std::string Text::FormatUpTo(float value, int maxDecimals) {
  return FormatDecimals(value, 7, 0, maxDecimals);
}

// Rounds twice: first to significantDigits, which removes binary noise, then to maxDecimals in
// RoundedDecimal. Decimal limits outside 0 to 20 are clamped, and the minimum never exceeds the
// maximum.
std::string Text::FormatDecimals(double value, int significantDigits, int minDecimals,
                                 int maxDecimals) {
  if (!std::isfinite(value)) return ToText(value);
  maxDecimals = std::clamp(maxDecimals, 0, 20);
  minDecimals = std::clamp(minDecimals, 0, maxDecimals);
  if (value == 0.0) {
    return minDecimals > 0 ? "0." + std::string(static_cast<std::size_t>(minDecimals), '0') : "0";
  }
  char buf[64];
  // The precision counts digits after the point, and scientific form has one more in front of it.
  const auto result = std::to_chars(buf, buf + sizeof(buf), std::fabs(value),
                                    std::chars_format::scientific, significantDigits - 1);
  const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  // The exponent plus one is the point's position: 123.45 is 1.2345e+02, so the point follows
  // three digits. For 0.05 it is -1, which RoundedDecimal fills with zeros.
  return RoundedDecimal(std::signbit(value), std::move(digits), exponent + 1, minDecimals,
                        maxDecimals);
}

// Takes the digits of a magnitude with the point after the first pointPos of them, rounds to
// maxDecimals, then drops trailing zeros down to minDecimals. The sign comes separately, so
// rounding up always means away from zero.
std::string Text::RoundedDecimal(bool negative, std::string digits, int pointPos, int minDecimals,
                                 int maxDecimals) {
  // Make the point fall inside the digits, with one digit beyond the last kept one.
  if (pointPos < 1) {
    // For 0.05, digits "5" with pointPos -1 become "005" with pointPos 1.
    digits.insert(0, static_cast<std::size_t>(1 - pointPos), '0');
    pointPos = 1;
  }
  const std::size_t keep = static_cast<std::size_t>(pointPos + maxDecimals);
  // Makes sure digits[keep], the one that decides the rounding, exists.
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
  const bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    std::size_t k = keep;
    bool carry = true;
    while (carry && k > 0) {
      --k;
      if (digits[k] == '9') {
        digits[k] = '0';
      } else {
        ++digits[k];
        carry = false;
      }
    }
    // The carry ran through every digit: 9.99 to one decimal goes from "99" to "00" to "100", and
    // the point moves right to give 10.0.
    if (carry) {
      digits.insert(digits.begin(), '1');
      ++pointPos;
    }
  }
  std::string intPart = digits.substr(0, static_cast<std::size_t>(pointPos));
  std::string frac = digits.substr(static_cast<std::size_t>(pointPos));
  const std::size_t firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
  while (static_cast<int>(frac.size()) > minDecimals && frac.back() == '0') frac.pop_back();
  // A negative value that rounds to zero loses its sign: -0.004 with two fixed decimals gives
  // "0.00".
  const bool allZero = intPart == "0" && frac.find_first_not_of('0') == std::string::npos;
  std::string out;
  if (negative && !allZero) out.push_back('-');
  out += intPart;
  if (!frac.empty()) {
    out.push_back('.');
    out += frac;
  }
  return out;
}

std::string Text::PadNumber(int value, int width) {
  // Widened first because the lowest int has no positive counterpart in int. As with D, the width
  // leaves out the sign: -5 at width 2 gives "-05".
  const int64_t wide = value;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return wide < 0 ? "-" + digits : digits;
}

// Replaces matches from left to right without overlap and doesn't search the inserted text again:
// "aaa" with "aa" to "b" gives "ba".
std::string Text::Replace(std::string_view text, std::string_view from, std::string_view to) {
  // An empty search text would match at start without moving it, and the loop would not end.
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(from, start);
    if (found == std::string_view::npos) break;
    out.append(text.substr(start, found - start));
    out.append(to);
    start = found + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// Gives one piece more than there are separators, so "a,,b" yields "a", "" and "b", and empty text
// yields one empty piece; removeEmpty drops the empty ones.
std::vector<std::string> Text::Split(std::string_view text, std::string_view separator,
                                     bool removeEmpty) {
  std::vector<std::string> parts;
  // An empty separator would never advance start, so the whole text is returned as one piece.
  if (separator.empty()) {
    if (!(removeEmpty && text.empty())) parts.emplace_back(text);
    return parts;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(separator, start);
    const std::string_view piece = text.substr(
        start, found == std::string_view::npos ? std::string_view::npos : found - start);
    if (!(removeEmpty && piece.empty())) parts.emplace_back(piece);
    if (found == std::string_view::npos) break;
    start = found + separator.size();
  }
  return parts;
}

std::string Text::Join(std::span<const std::string> parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

// Returns 32 lowercase hex digits without hyphens. The generator is per thread, so calls need no
// lock.
std::string Text::NewGuid() {
  // Seeded once from the random device: reading the device for every id costs a kernel call
  // per word, which made a batch of twenty ids take milliseconds.
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  uint8_t bytes[16];
  for (int i = 0; i < 16; i += 8) {
    // Two 64-bit words fill the 16 bytes, lowest byte first.
    const uint64_t word = generator();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
  }
  // These two lines overwrite six random bits, so the 13th hex digit is '4' and the 17th is 8, 9,
  // a or b.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (uint8_t b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

}  // namespace eng
