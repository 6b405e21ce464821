#pragma once

// Writing steps shared by the save records, and the root parse of a save text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"

namespace game::savejson {

// A 32-bit float as the shortest decimal that reads back to the same float. A non-finite value
// cannot be a JSON number, so it is written as 0 with a warning naming the key.
eng::Json FloatValue(float value, std::string_view key);

template <class T>
eng::Json ListToJson(const std::vector<T>& items) {
  eng::Json array = eng::Json::array();
  for (const T& item : items) array.push_back(item.ToJson());
  return array;
}

// Parses the root object of a save text. False (no record) for blank text or a JSON null; throws
// eng::JsonError naming `what` for malformed text or a root that is not an object.
bool ParseRoot(std::string_view text, eng::Json& out, std::string_view what);

}  // namespace game::savejson
