#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/io/Json.h"

namespace eng {

// One string table: a flat JSON object of key -> text.
class StringTable {
 public:
  StringTable() = default;
  explicit StringTable(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // Replaces the entries only on success; a value that is not a string is an error naming the key.
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  bool LoadJson(const Json& json, std::string* error = nullptr);

  // "" when the key is missing.
  std::string Get(std::string_view key) const;
  bool TryGet(std::string_view key, std::string& out) const;
  bool Contains(std::string_view key) const;
  void Set(std::string key, std::string text);
  size_t Count() const { return entries_.size(); }

 private:
  std::string name_;
  std::unordered_map<std::string, std::string> entries_;
};

}  // namespace eng
