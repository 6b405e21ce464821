#include "engine/io/Json.h"

namespace eng {

bool JsonParse(std::string_view text, Json& out, std::string* error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::parse_error& e) {
    if (error) {
      // Turn "[json.exception.parse_error.101] parse error at line 2, column 5: ..." into
      // "line 2, column 5: ...".
      std::string message = e.what();
      auto at = message.find("line ");
      if (at != std::string::npos) {
        message.erase(0, at);
      } else {
        message = "byte " + std::to_string(e.byte) + ": " + message;
      }
      *error = message;
    }
    return false;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::string JsonDumpCompact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonDumpPretty(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const Json* JsonFind(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  json_detail::NoteKeyRead(obj, key);
  auto it = obj.find(std::string(key));
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

void JsonMarkRead(const Json& obj, std::string_view key) { json_detail::NoteKeyRead(obj, key); }

namespace json_detail {

std::string Describe(const Json& value) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return "string \"" + text + "\"";
  }
  if (value.is_number() || value.is_boolean()) return value.dump();
  return value.type_name();
}

}  // namespace json_detail

}  // namespace eng
