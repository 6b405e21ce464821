#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "game/Items/ItemData.h"

namespace game {

// Text pieces the base screens share: item names from the string table with the asset-name
// fallback, and colour-tagged requirement lines.
class BuildingTexts {
 public:
  // The item asset's own name when the key is blank; otherwise the table entry, falling back to
  // the asset's name for an entry that is blank or reads "No translation found for..." (any case).
  static std::string LocalizeItemName(const ItemData* item, std::string_view table);
  // Six uppercase hex digits of red, green and blue (each clamped to 0..1, scaled, rounded).
  static std::string ColorHex(eng::Color color);
  // "<color=#RRGGBB>" + text + "</color>".
  static std::string Tagged(eng::Color color, std::string_view text);
};

}  // namespace game
