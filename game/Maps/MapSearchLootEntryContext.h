#pragma once

#include <memory>
#include <string>

#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"

namespace game {

// A loot entry as handed to the loot panel: a copy of the record's entry, so the panel's picks
// never write into the record behind the map's back.
struct MapSearchLootEntryContext {
  std::string entryId;
  std::shared_ptr<ItemData> itemData;
  std::shared_ptr<ItemRuntime> itemRuntime;  // may be none
  bool picked = false;                       // no longer in the record's grid
};

}  // namespace game
