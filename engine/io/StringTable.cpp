/*
 * Reads a flat JSON object into a hash map and answers lookups from it. LoadFile reads and parses
 * the text, then hands it to LoadJson, which checks each value before replacing the entries.
 */
#include "engine/io/StringTable.h"

#include "engine/io/File.h"

namespace eng {

bool StringTable::LoadFile(const std::string& path, std::string* error) {
  std::string text;
  if (!File::ReadAllText(path, text, error)) return false;
  Json json;
  std::string parseError;
  if (!JsonParse(text, json, &parseError)) {
    // Parse and content errors gain the path here; a read error is passed on as File reports it.
    if (error) *error = path + ": " + parseError;
    return false;
  }
  std::string loadError;
  if (!LoadJson(json, &loadError)) {
    if (error) *error = path + ": " + loadError;
    return false;
  }
  return true;
}

bool StringTable::LoadJson(const Json& json, std::string* error) {
  if (!json.is_object()) {
    if (error) *error = "expected an object of key -> text, found " + json_detail::Describe(json);
    return false;
  }
  // Filled aside, so a bad value halfway through leaves the old entries untouched.
  std::unordered_map<std::string, std::string> entries;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it.value().is_string()) {
      if (error) {
        *error = it.key() + ": expected a string, found " + json_detail::Describe(it.value());
      }
      return false;
    }
    entries[it.key()] = it.value().get<std::string>();
  }
  entries_ = std::move(entries);
  return true;
}

std::string StringTable::Get(std::string_view key) const {
  std::string text;
  // The result can be ignored because a miss leaves `text` empty.
  TryGet(key, text);
  return text;
}

bool StringTable::TryGet(std::string_view key, std::string& out) const {
  auto it = entries_.find(std::string(key));
  if (it == entries_.end()) return false;
  // Written only on a hit, so a caller can preset its own fallback.
  out = it->second;
  return true;
}

bool StringTable::Contains(std::string_view key) const {
  return entries_.count(std::string(key)) > 0;
}

void StringTable::Set(std::string key, std::string text) {
  entries_[std::move(key)] = std::move(text);
}

}  // namespace eng
