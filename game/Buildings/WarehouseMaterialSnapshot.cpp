/*
 * Records the counts of every entry on two kinds of warehouse page, and later writes back those
 * that differ. The entries are shared with the grid, not cloned, so Restore works on the same
 * objects.
 */
#include "game/Buildings/WarehouseMaterialSnapshot.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/Inventory/InventoryManager.h"

namespace game {

WarehouseMaterialSnapshot::WarehouseMaterialSnapshot(const InventoryManager& inventory) {
  for (ItemType type : {ItemType::Material, ItemType::BuildingMaterial}) {
    for (const auto& grid : inventory.PagesOf(type)) {
      if (!grid) continue;
      Page page{grid, {}};
      page.entries.reserve(grid->Items().size());
      for (const auto& entry : grid->Items()) {
        if (!entry) continue;
        page.entries.push_back(
            {entry, entry->count, entry->itemRuntime ? entry->itemRuntime->Count() : 1});
      }
      pages_.push_back(std::move(page));
    }
  }
}

bool WarehouseMaterialSnapshot::Restore(InventoryManager& inventory) const {
  bool changed = false;
  for (const Page& page : pages_) {
    const auto& now = page.grid->Items();
    for (const Held& held : page.entries) {
      // A removed entry is still held here, so its old cell position can be read. A stack cut from
      // 5 to 2 is present but differs in count.
      const bool present = std::find(now.begin(), now.end(), held.entry) != now.end();
      const int32_t runtimeNow = held.entry->itemRuntime ? held.entry->itemRuntime->Count() : 1;
      if (present && held.entry->count == held.entryCount && runtimeNow == held.runtimeCount) {
        continue;
      }
      held.entry->count = held.entryCount;
      if (held.entry->itemRuntime) held.entry->itemRuntime->SetCount(held.runtimeCount);
      if (!present && !page.grid->AddItemData(held.entry, held.entry->x, held.entry->y)) {
        eng::Log::Error("[WarehouseMaterialSnapshot] Could not put an entry back in its cells");
        // An entry that cannot be placed does not count as a change.
        continue;
      }
      changed = true;
    }
  }
  if (changed) inventory.OnWarehouseChanged.Raise();
  return changed;
}

}  // namespace game
