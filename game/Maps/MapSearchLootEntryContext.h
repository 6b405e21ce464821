#pragma once

#include <memory>
#include <string>

#include "game/Inventory/ItemData.h"
#include "game/Inventory/ItemRuntime.h"

namespace game {

// One loot entry as handed to the loot panel.
struct MapSearchLootEntryContext {
  std::string entryId;
  std::shared_ptr<ItemData> itemData;
  std::shared_ptr<ItemRuntime> itemRuntime;
  bool picked = false;
};

}  // namespace game
