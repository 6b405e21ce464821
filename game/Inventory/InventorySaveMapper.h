#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Inventory/InventoryManager.h"
#include "game/SaveSystem/AffixSaveData.h"
#include "game/SaveSystem/InventoryItemSaveData.h"
#include "game/SaveSystem/InventoryPageSaveData.h"
#include "game/SaveSystem/InventorySaveData.h"
#include "game/SaveSystem/TraitAffixSaveData.h"

namespace game {

class CharacterTraitDefinitionSO;
class EquipItemRuntime;
class LoadWarnings;

// Turns the inventory's grids into save records and back. Restoring never drops an item that its
// definition still exists for while there is room: one that fits nowhere in its saved grid goes to
// the warehouse, and a forged second affix on one stat comes back. A restore builds no more than
// the game itself can make, whatever the save says: grid sides, pages per type, cells in all and
// items read are bounded (the bag and each warehouse type within cells of their own, so one type's
// pages cannot use up the room of another), and what lies past the bounds is dropped with a
// warning; the warnings of one restore name the first few of each kind and count the rest.
class InventorySaveMapper {
 public:
  using TraitLookup =
      std::function<std::shared_ptr<CharacterTraitDefinitionSO>(const std::string& traitId)>;

  // Far above any real bag or page; a damaged or forged save cannot ask for more.
  static constexpr int kMaxSavedGridSide = 64;
  // Cells a restore may build in all (bag, saved pages and pages added for items that did not
  // fit): the largest bag and every type at its most pages of the manager's page size. It also
  // bounds the saved items read, as each item needs a cell.
  static int64_t MaxRestoredCells(const InventoryManager& manager);
  // The share of one warehouse type: its most pages of the manager's page size.
  static int64_t MaxRestoredCellsPerType(const InventoryManager& manager);

  static InventorySaveData Capture(const InventoryManager& manager);
  // A missing grid gives a fresh 1 x 1 page.
  static InventoryPageSaveData CapturePage(const InventoryGridData* grid);
  static void AppendAffixes(const EquipItemRuntime& item, std::vector<AffixSaveData>& affixes,
                            std::vector<TraitAffixSaveData>& traitAffixes);

  // One saved item, built and waiting for its place.
  struct PreparedItem {
    std::shared_ptr<ItemRuntime> runtime;
    int count = 1;
    bool rotated = false;
    int x = 0;
    int y = 0;
  };
  struct PreparedPage {
    int width = 0;  // as saved; bounded when the grid is made
    int height = 0;
    std::vector<PreparedItem> items;
  };
  // Everything of a saved inventory that can fail (lookups, runtimes, affixes), built without
  // touching the manager; Apply then only places and installs.
  struct PreparedInventory {
    std::optional<PreparedPage> bag;
    std::vector<PreparedPage> consumable, equipment, material, buildingMaterial, questItem,
        miscellaneous;
    int64_t skippedItems = 0;
    // Owned items that belong in no saved grid (a second equipment of one slot on a character):
    // stored in the warehouse after the grids, the warning already given.
    std::vector<std::shared_ptr<ItemRuntime>> toWarehouse;
  };
  static PreparedInventory Prepare(const InventoryManager& manager, const InventorySaveData* data,
                                   const TraitLookup& traitLookup, LoadWarnings& warnings);
  static void Apply(InventoryManager& manager, PreparedInventory prepared, LoadWarnings& warnings);

  // Refreshes the bag size, builds the seven grids and installs them. Items that fit nowhere in
  // their grid, and the items of pages past the bounds, are then stored in the first warehouse
  // page of their type that has room (the saved rotation first), with a page added if needed.
  // Time grows with the size of the save, not with items times pages.
  static void Apply(InventoryManager& manager, const InventorySaveData* data,
                    const TraitLookup& traitLookup);

  // Restores saved affixes: stat affixes keep a forged second affix on one stat; slot and value
  // rules still apply. Refusals and unknown traits are logged.
  static void RestoreAffixes(EquipItemRuntime& item, const std::vector<AffixSaveData>& affixes,
                             const std::vector<TraitAffixSaveData>& traitAffixes,
                             const TraitLookup& traitLookup, LoadWarnings& warnings);

  // Null (logged) for a blank or unknown id.
  static std::shared_ptr<ItemRuntime> BuildItemRuntime(const InventoryManager& manager,
                                                       const InventoryItemSaveData& saved,
                                                       const TraitLookup& traitLookup,
                                                       LoadWarnings& warnings);

  // Traits named by the item source: equipment trait bonuses and upgrade stone trait pools; the
  // first definition met for an id wins.
  static TraitLookup ItemTraitLookup(const InventoryManager& manager);
};

}  // namespace game
