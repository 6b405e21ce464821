#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class JsonWriter;

// A record that writes itself: `void WriteJson(JsonWriter&) const`, one value (usually an
// object).
template <class T>
concept WritesJson = requires(const T& t, JsonWriter& w) {
  t.WriteJson(w);
};

// Compact JSON written straight into a string, with no tree in between. The text is the same,
// byte for byte, as the compact dump of the equivalent eng::Json (JsonDumpCompact): strings keep
// UTF-8 and escape only quotes, backslashes and control characters (invalid UTF-8 becomes
// U+FFFD), and floating-point numbers take the shortest digits that read back to the same double
// (a whole number keeps ".0"; NaN and infinities, which JSON cannot hold, become null).
//
// Calls must nest properly: a key inside an object before each value, values only inside arrays
// or as the one top-level value. The writer appends to the string it was given.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view text);
  JsonWriter& Bool(bool value);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& UInt(std::uint64_t value);
  JsonWriter& Double(double value);
  JsonWriter& Null();

  // Any of the above by type; enums by their number, vectors as arrays, records through
  // WriteJson.
  template <class T>
  JsonWriter& Value(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
      return Value(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      return Int(value);
    } else if constexpr (std::is_integral_v<T>) {
      return UInt(value);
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
  JsonWriter& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }

 private:
  // Whether a comma goes before the next value or key (and notes that one follows).
  bool NextNeedsComma();
  // Writes the comma before a value or key where one belongs.
  void Separate();
  void WriteString(std::string_view text);
  // Appends the comma, the quoted text and the colon of a key in one step; false (nothing
  // written) for text that is long or needs escapes.
  bool TryShortString(bool comma, std::string_view text, bool colon);

  std::string& out_;
  std::vector<unsigned char> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace eng
