#pragma once

// Writing steps shared by the save records, and the root parse of a save text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game::savejson {

// A 32-bit float as the double nearest its shortest decimal, which the writers print with those
// digits. A non-finite value cannot be a JSON number, so it is written as 0 with a warning naming
// the key.
double FloatValue(float value, std::string_view key);
// The key and FloatValue(value, key), the same text to the byte; a value of at most four decimals
// is written from its digits, without the double's digit search.
void WriteFloat(eng::JsonWriter& writer, eng::JsonKey key, float value);

// A record written straight to compact text.
template <eng::WritesJson T>
std::string ToText(const T& record) {
  std::string text;
  eng::JsonWriter writer(text);
  record.WriteJson(writer);
  return text;
}

// The same record as a tree (for callers that edit or inspect it).
template <eng::WritesJson T>
eng::Json ToTree(const T& record) {
  eng::Json json;
  eng::JsonParse(ToText(record), json);
  return json;
}

// Parses the root object of a save text. False (no record) for blank text or a JSON null; throws
// eng::JsonError naming `what` for malformed text or a root that is not an object.
bool ParseRoot(std::string_view text, eng::Json& out, std::string_view what);

}  // namespace game::savejson
