#pragma once

#include <string_view>

#include "game/Inventory/ItemData.h"

namespace game {

// The colour emoji glyph an item's icon names; empty (a lettered tile) when the icon is a file
// path or unset.
class ItemIconGlyph {
 public:
  static std::string_view Of(const ItemData& item) {
    const std::string& icon = item.itemIcon;
    if (icon.empty() || static_cast<unsigned char>(icon[0]) < 0x80) return {};
    return icon;
  }
};

}  // namespace game
