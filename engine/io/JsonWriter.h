#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

class JsonWriter;

// A record that writes itself: `void WriteJson(JsonWriter&) const`, one value (usually an
// object).
template <class T>
concept WritesJson = requires(const T& t, JsonWriter& w) {
  t.WriteJson(w);
};

// The key of an object member. A string literal is checked while compiling (a literal that would
// need escapes does not build) and is then copied without a look; any other text is checked when
// it is written.
class JsonKey {
 public:
  template <std::size_t N>
  consteval JsonKey(const char (&text)[N])  // NOLINT: literals convert implicitly
      : text_(text, N - 1), plain_(true) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') throw "key literal needs escapes";
    }
  }
  JsonKey(std::string_view text) : text_(text) {}    // NOLINT: converts implicitly
  JsonKey(const std::string& text) : text_(text) {}  // NOLINT: converts implicitly

  std::string_view Text() const { return text_; }
  // Printable ASCII without quotes or backslashes, known while compiling.
  bool KnownPlain() const { return plain_; }

 private:
  std::string_view text_;
  bool plain_ = false;
};

// Compact JSON written straight into a string, with no tree in between. The text is the same,
// byte for byte, as the compact dump of the equivalent eng::Json (JsonDumpCompact): strings keep
// UTF-8 and escape only quotes, backslashes and control characters (invalid UTF-8 becomes
// U+FFFD), and floating-point numbers take the shortest digits that read back to the same double
// (a whole number keeps ".0"; NaN and infinities, which JSON cannot hold, become null).
//
// Calls must nest properly: a key inside an object before each value, values only inside arrays
// or as the one top-level value. The writer appends to the string it was given, working in room
// it adds past the text (reserve the string to size that room); the string holds exactly the
// text once the top-level value is complete, and always once the writer is gone.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out), at_(out.size()), limit_(out.size()) {}
  ~JsonWriter() { Trim(); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }

  JsonWriter& Key(JsonKey key) {
    const std::string_view text = key.Text();
    if (key.KnownPlain() || (text.size() <= kShortText && IsPlain(text))) {
      char* at = Room(text.size() + 4);
      at = Put(Copy(Put(Comma(at), '"'), text), '"');
      at_ = std::size_t(Put(at, ':') - out_.data());
    } else {
      WriteString(text);  // after its comma
      Put(Room(1), ':');
      ++at_;
    }
    comma_ = false;
    return *this;
  }

  JsonWriter& String(std::string_view text) {
    if (text.size() <= kShortText && IsPlain(text)) {
      char* at = Copy(Put(Comma(Room(text.size() + 3)), '"'), text);
      at_ = std::size_t(Put(at, '"') - out_.data());
    } else {
      WriteString(text);
    }
    return Done();
  }

  JsonWriter& Bool(bool value) {
    char* at = Comma(Room(6));
    std::memcpy(at, value ? "true" : "false", 5);  // "true" with its terminator: one copy
    at_ = std::size_t(at + (value ? 4 : 5) - out_.data());
    return Done();
  }

  JsonWriter& Int(std::int64_t value) { return Integer(value); }
  JsonWriter& UInt(std::uint64_t value) { return Integer(value); }
  JsonWriter& Double(double value);
  // The decimal units / 10^decimals in Double's form (".0" on whole numbers, exponents below 1e-4
  // and from 1e15), from its digits. For the double nearest that decimal it is Double's text
  // wherever Double's digit search finds that decimal, which the caller vouches for; zero is
  // written as 0.0.
  JsonWriter& Decimal(std::int64_t units, int decimals);
  JsonWriter& Null() {
    char* at = Comma(Room(5));
    std::memcpy(at, "null", 4);
    at_ = std::size_t(at + 4 - out_.data());
    return Done();
  }

  // A string of `size` bytes placed by the caller: returns where they go (after the opening
  // quote), to be filled before the next call with printable ASCII other than the quote and the
  // backslash, such as Base64.
  char* StringInPlace(std::size_t size) {
    char* at = Put(Comma(Room(size + 3)), '"');
    at_ = std::size_t(Put(at + size, '"') - out_.data());
    Done();
    return at;
  }

  // Any of the above by type; enums by their number, vectors as arrays, records through
  // WriteJson.
  template <class T>
  JsonWriter& Value(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
      return Value(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
      return Integer(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      return Double(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return String(value);
    } else if constexpr (WritesJson<T>) {
      value.WriteJson(*this);
      return *this;
    } else {
      BeginArray();
      for (const auto& item : value) Value(item);
      return EndArray();
    }
  }

  // Key and value.
  template <class T>
  JsonWriter& Field(JsonKey key, const T& value) {
    Key(key);
    return Value(value);
  }

 private:
  // Keys and strings up to this length are checked and copied inline.
  static constexpr std::size_t kShortText = 96;

  // Printable ASCII other than the quote and the backslash: copied as it is.
  static bool IsPlain(std::string_view text);

  // Room for `size` more bytes past the text; the text's end.
  char* Room(std::size_t size) {
    if (limit_ - at_ < size) Grow(size);
    return out_.data() + at_;
  }
  void Grow(std::size_t size);
  // The string cut to the text.
  void Trim() {
    if (limit_ != at_) {
      out_.resize(at_);
      limit_ = at_;
    }
  }
  static char* Put(char* at, char c) {
    *at = c;
    return at + 1;
  }
  static char* Copy(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());  // an empty view may be null
    return at + text.size();
  }
  // The comma before a value or key where one belongs (room for it must be there).
  char* Comma(char* at) const {
    *at = ',';
    return at + (comma_ ? 1 : 0);
  }
  // After a value: the next one is separated, and a finished top-level value ends the text.
  JsonWriter& Done() {
    comma_ = true;
    if (depth_ == 0) Trim();
    return *this;
  }
  JsonWriter& Open(char bracket) {
    char* at = Put(Comma(Room(2)), bracket);
    at_ = std::size_t(at - out_.data());
    comma_ = false;
    ++depth_;
    return *this;
  }
  JsonWriter& Close(char bracket) {
    Put(Room(1), bracket);
    ++at_;
    --depth_;
    return Done();
  }
  template <class Int>
  JsonWriter& Integer(Int value) {
    char* at = Comma(Room(22));
    at_ = std::size_t(std::to_chars(at, at + 21, value).ptr - out_.data());
    return Done();
  }
  // Quoted and escaped where needed, after its comma.
  void WriteString(std::string_view text);
  void Append(std::string_view text);

  std::string& out_;
  std::size_t at_;      // end of the text written so far
  std::size_t limit_;   // end of the room the string holds past it
  int depth_ = 0;       // containers open
  bool comma_ = false;  // whether a comma goes before the next value or key
};

}  // namespace eng
