#pragma once

#include <functional>
#include <memory>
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

// Turns the inventory's grids into save records and back. Restoring never drops an item that its
// definition still exists for: one that fits nowhere in its saved grid goes to the warehouse, and
// a forged second affix on one stat comes back. Saved grid sides are bounded.
class InventorySaveMapper {
 public:
  using TraitLookup =
      std::function<std::shared_ptr<CharacterTraitDefinitionSO>(const std::string& traitId)>;

  // Far above any real bag or page; a damaged or forged save cannot ask for more.
  static constexpr int kMaxSavedGridSide = 64;

  static InventorySaveData Capture(const InventoryManager& manager);
  // A missing grid gives a fresh 1 x 1 page.
  static InventoryPageSaveData CapturePage(const InventoryGridData* grid);
  static void AppendAffixes(const EquipItemRuntime& item, std::vector<AffixSaveData>& affixes,
                            std::vector<TraitAffixSaveData>& traitAffixes);

  // Refreshes the bag size, builds the seven grids and installs them. Items that fit nowhere in
  // their grid are then stored in the warehouse pages of their type, with a page added if needed.
  static void Apply(InventoryManager& manager, const InventorySaveData* data,
                    const TraitLookup& traitLookup);

  // Restores saved affixes: stat affixes keep a forged second affix on one stat; slot and value
  // rules still apply. Refusals and unknown traits are logged.
  static void RestoreAffixes(EquipItemRuntime& item, const std::vector<AffixSaveData>& affixes,
                             const std::vector<TraitAffixSaveData>& traitAffixes,
                             const TraitLookup& traitLookup);

  // Null (logged) for a blank or unknown id.
  static std::shared_ptr<ItemRuntime> BuildItemRuntime(const InventoryManager& manager,
                                                       const InventoryItemSaveData& saved,
                                                       const TraitLookup& traitLookup);
  // A grid of the saved size (bounded; the bag at least its current size), items at their saved
  // cells or the first free spot; what fits nowhere is appended to `overflow`.
  static std::shared_ptr<InventoryGridData> BuildGrid(
      const InventoryManager& manager, const InventoryPageSaveData* page, bool isBag,
      const TraitLookup& traitLookup, std::vector<std::shared_ptr<ItemRuntime>>& overflow);

  // Traits named by the item source: equipment trait bonuses and upgrade stone trait pools; the
  // first definition met for an id wins.
  static TraitLookup ItemTraitLookup(const InventoryManager& manager);
};

}  // namespace game
