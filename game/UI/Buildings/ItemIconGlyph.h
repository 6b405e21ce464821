#pragma once

#include <string_view>

#include "game/Items/ItemData.h"

namespace game {

// The colour emoji glyph of an item: its icon, else an emoji written as its sprite; empty (a
// lettered tile) when neither names one.
class ItemIconGlyph {
 public:
  static std::string_view Of(const ItemData& item) {
    if (!item.icon.empty()) return item.icon;
    const std::string& sprite = item.itemIcon;
    if (sprite.empty() || static_cast<unsigned char>(sprite[0]) < 0x80) return {};
    return sprite;
  }
};

}  // namespace game
