#pragma once

#include <memory>
#include <string>

#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"

namespace game {

// One item placed in a loot record when it was made. The runtime is the very object in the
// record's grid; `picked` says it is no longer there (refreshed before and after each showing).
struct MapSearchLootEntryRuntime {
  std::string entryId;
  std::shared_ptr<ItemData> itemData;
  std::shared_ptr<ItemRuntime> itemRuntime;
  bool picked = false;
};

}  // namespace game
