#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/io/JsonError.h"

namespace eng {

// Objects keep the order in which keys were added, so written files read in declaration order.
//
// Writing floats: assign the float itself (`json["speed"] = speed;`). It is stored as the double
// of the same value (exact), printed with the shortest digits that read back to that double, and
// JsonRead narrows it back to the very same float. Never round through text yourself.
using Json = nlohmann::ordered_json;

// Parses UTF-8 text. On failure returns false and sets `error` to "line L, column C: reason".
bool JsonParse(std::string_view text, Json& out, std::string* error = nullptr);
// Invalid UTF-8 in strings is written as U+FFFD instead of throwing.
std::string JsonDumpCompact(const Json& value);
std::string JsonDumpPretty(const Json& value, int indent = 2);

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

template <class T>
concept HasReadJson = requires(const Json& j, T& t) {
  ReadJson(j, t);
};

// Types that accept any JSON shape and check it themselves (asset references read a string).
template <class T>
concept ReadsJsonItself = requires(const Json& j, T& t) {
  t.ReadFromJson(j);
};

std::string Describe(const Json& value);

// Hooks of JsonReadTracker: the key was read, the object is read as a record.
void NoteKeyRead(const Json& object, std::string_view key);
void NoteRecord(const Json& object);

}  // namespace json_detail

// Specialise to true for a record type whose ReadJson accepts other shapes than an object.
template <class T>
struct JsonReadsAnyShape : std::false_type {};

namespace json_detail {

template <class T>
void ReadInteger(const Json& value, T& out) {
  using Limits = std::numeric_limits<T>;
  if (value.is_number_unsigned()) {
    auto v = value.get<uint64_t>();
    if (!std::in_range<T>(v))
      throw JsonError("", "value " + std::to_string(v) + " is out of range");
    out = static_cast<T>(v);
  } else if (value.is_number_integer()) {
    auto v = value.get<int64_t>();
    if (!std::in_range<T>(v))
      throw JsonError("", "value " + std::to_string(v) + " is out of range");
    out = static_cast<T>(v);
  } else if (value.is_number_float()) {
    // Whole numbers written as 3.0 are accepted; fractions are not silently cut.
    double d = value.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) {
      throw JsonError("", "expected an integer, found " + Describe(value));
    }
    if (!(d >= static_cast<double>(Limits::min()) &&
          d < static_cast<double>(Limits::max()) + 1.0)) {
      throw JsonError("", "value " + Describe(value) + " is out of range");
    }
    out = static_cast<T>(d);
  } else {
    throw JsonError("", "expected an integer, found " + Describe(value));
  }
}

template <class T>
void ReadFloating(const Json& value, T& out) {
  if (!value.is_number()) throw JsonError("", "expected a number, found " + Describe(value));
  double d = value.get<double>();
  if constexpr (std::is_same_v<T, float>) {
    // Anything below this rounds to a finite float; FLT_MAX prints as a decimal slightly above it.
    static const double kLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
      if (!(std::fabs(d) < kLimit))
        throw JsonError("", "value " + Describe(value) + " is out of range");
      d = std::copysign(static_cast<double>(std::numeric_limits<float>::max()), d);
    }
  }
  out = static_cast<T>(d);
}

}  // namespace json_detail

// Reads one JSON value into `out`. Null keeps `out` as it is. A type mismatch throws JsonError
// whose key is the path inside `value` ("" for the value itself, "[2]", "[2].name").
// Records are read through `void ReadJson(const Json&, T&)` found next to T (the value must be
// an object); a type with a member `ReadFromJson(const Json&)` reads any shape itself.
template <class T>
void JsonReadValue(const Json& value, T& out) {
  using json_detail::Describe;
  if (value.is_null()) return;
  if constexpr (std::is_same_v<T, Json>) {
    out = value;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean())
      throw JsonError("", "expected true or false, found " + Describe(value));
    out = value.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    json_detail::ReadInteger(value, raw);
    out = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    json_detail::ReadInteger(value, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    json_detail::ReadFloating(value, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) throw JsonError("", "expected a string, found " + Describe(value));
    out = value.get<std::string>();
  } else if constexpr (json_detail::IsVector<T>::value) {
    if (!value.is_array()) throw JsonError("", "expected an array, found " + Describe(value));
    T result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      typename T::value_type element{};
      try {
        JsonReadValue(value[i], element);
      } catch (const JsonError& e) {
        throw e.WithParent("[" + std::to_string(i) + "]");
      }
      result.push_back(std::move(element));
    }
    out = std::move(result);
  } else if constexpr (json_detail::IsStringMap<T>::value) {
    if (!value.is_object()) throw JsonError("", "expected an object, found " + Describe(value));
    T result;
    for (auto it = value.begin(); it != value.end(); ++it) {
      typename T::mapped_type element{};
      try {
        JsonReadValue(it.value(), element);
      } catch (const JsonError& e) {
        throw e.WithParent(it.key());
      }
      result.emplace(it.key(), std::move(element));
    }
    out = std::move(result);
  } else if constexpr (json_detail::ReadsJsonItself<T>) {
    out.ReadFromJson(value);
  } else if constexpr (json_detail::HasReadJson<T>) {
    if (!JsonReadsAnyShape<T>::value && !value.is_object()) {
      throw JsonError("", "expected an object, found " + Describe(value));
    }
    json_detail::NoteRecord(value);
    ReadJson(value, out);
  } else {
    static_assert(json_detail::HasReadJson<T>,
                  "JsonReadValue: provide void ReadJson(const eng::Json&, T&) for this type");
  }
}

// Reads `obj[key]` into `field`: an absent or null key keeps the field's default; a value of the
// wrong type throws JsonError naming the key (and the path below it).
template <class T>
void JsonRead(const Json& obj, std::string_view key, T& field) {
  if (obj.is_null()) return;
  if (!obj.is_object()) {
    throw JsonError(std::string(key),
                    "expected an object holding this key, found " + json_detail::Describe(obj));
  }
  json_detail::NoteKeyRead(obj, key);
  auto it = obj.find(std::string(key));
  if (it == obj.end() || it->is_null()) return;
  try {
    JsonReadValue(*it, field);
  } catch (const JsonError& e) {
    throw e.WithParent(key);
  }
}

// The value at `obj[key]`, null when the key is absent or null or `obj` is no object. The key
// counts as read (JsonReadTracker): for loaders that look at a value before choosing how to read.
const Json* JsonFind(const Json& obj, std::string_view key);
// Counts a key as read for a loader that consumes it another way, or skips it on purpose.
void JsonMarkRead(const Json& obj, std::string_view key);

}  // namespace eng
