#pragma once

#include <string>
#include <string_view>

#include "game/Items/ItemData.h"

namespace game {

// Item texts shared by the item card, the forge and the equipment slots: localized texts with
// their fallbacks and the sub type names.
class ItemText {
 public:
  // The table's entry for the key; a blank key, an empty entry or one that begins with
  // "No translation found for" (any case) gives the fallback.
  static std::string LocalizeOrFallback(std::string_view table, std::string_view key,
                                        std::string_view fallback);
  // The sub type's Chinese name ("武器" ...); empty for None.
  static std::string SubTypeName(ItemSubType sub);
};

}  // namespace game
