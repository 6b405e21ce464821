#pragma once

#include <string>
#include <string_view>

namespace game {

// Localized item texts with their fallbacks, shared by the item card and the forge.
class ItemText {
 public:
  // The table's entry for the key; a blank key, an empty entry or one that begins with
  // "No translation found for" (any case) gives the fallback.
  static std::string LocalizeOrFallback(std::string_view table, std::string_view key,
                                        std::string_view fallback);
};

}  // namespace game
