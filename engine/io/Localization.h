#pragma once

#include <string>
#include <string_view>

#include "engine/io/StringTable.h"

namespace eng {

// The game's string tables, one per file <folder>/<Table>.json. Used from the main thread.
class Localization {
 public:
  // Loads every table of the folder, replacing the loaded ones only when all of them are valid.
  static bool Load(const std::string& folder, std::string* error = nullptr);

  // "" when the table or the key is missing. The first lookup before any Load reads
  // <Paths::DataPath()>/Localization.
  static std::string Get(std::string_view table, std::string_view key);
  static const StringTable* Table(std::string_view table);
  static bool HasTable(std::string_view table);

  // Tests install tables directly.
  static void SetTable(StringTable table);
  static void Clear();
};

}  // namespace eng
