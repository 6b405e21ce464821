#include "game/UI/Items/ItemText.h"

#include "engine/core/Text.h"
#include "engine/io/Localization.h"

namespace game {

std::string ItemText::LocalizeOrFallback(std::string_view table, std::string_view key,
                                         std::string_view fallback) {
  if (eng::Text::IsBlank(key)) return std::string(fallback);
  std::string entry = eng::Localization::Get(table, key);
  if (entry.empty() || eng::Text::StartsWithIgnoreCase(entry, "No translation found for")) {
    return std::string(fallback);
  }
  return entry;
}

}  // namespace game
