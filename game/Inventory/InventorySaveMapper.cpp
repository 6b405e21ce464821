/*
 * Turns the manager's bag and warehouse into save data and back. Restoring has two stages: Prepare
 * builds item runtimes without changing the manager, and Apply builds new grids from them, hands
 * these to LoadInventoryState and then stores what did not fit. Displaced items travel in an
 * Overflow list, and one RestoreBudget passes through the steps of Apply to limit cells, so that
 * sizes read from a file cannot demand unbounded memory. Bag capacity has to be refreshed before
 * the grids are built, and the grids loaded before the overflow is stored.
 */
#include "game/Inventory/InventorySaveMapper.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/Common/LoadWarnings.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

namespace {

constexpr std::string_view kAffixRefused = "[SaveManager] Affixes not restored";

// Settles one grid side. A saved value of zero or less takes the fallback, the result is raised to
// atLeast and to 1, and the maximum comes last, so it wins even over atLeast. A bag saved 4 wide
// while the current bag is 6 wide comes back 6 wide.
int BoundedSide(int saved, int fallback, int atLeast, const char* what, LoadWarnings& warnings) {
  int side = saved > 0 ? saved : fallback;
  side = std::max({side, atLeast, 1});
  if (side > InventorySaveMapper::kMaxSavedGridSide) {
    warnings.Warn("[SaveManager] Saved grid sides clamped",
                  std::string("[SaveManager] Saved grid ") + what + " " + std::to_string(side) +
                      " is above " + std::to_string(InventorySaveMapper::kMaxSavedGridSide) +
                      "; clamped");
    side = InventorySaveMapper::kMaxSavedGridSide;
  }
  return side;
}

}  // namespace

// ---------------------------------------------------------------- capture

void InventorySaveMapper::AppendAffixes(const EquipItemRuntime& item,
                                        std::vector<AffixSaveData>& affixes,
                                        std::vector<TraitAffixSaveData>& traitAffixes) {
  for (const auto& affix : item.Affixes()) {
    if (!affix) continue;
    AffixSaveData saved;
    saved.affixId = affix->affixId;
    // Enumerations are saved as their numbers and read back by RestoreAffixes the same way, so
    // renumbering StatType or StatModType would change the meaning of existing saves.
    saved.targetStat = static_cast<int32_t>(affix->targetStat);
    saved.modType = static_cast<int32_t>(affix->modType);
    saved.value = affix->value;
    saved.tier = affix->tier;
    affixes.push_back(std::move(saved));
  }
  for (const auto& trait : item.TraitAffixes()) {
    // The trait is saved by id and looked up again on load, so an affix without a definition has
    // nothing to write.
    if (!trait || !trait->traitDefinition) continue;
    traitAffixes.push_back({trait->affixId, trait->traitDefinition->traitId});
  }
}

InventoryPageSaveData InventorySaveMapper::CapturePage(const InventoryGridData* grid) {
  InventoryPageSaveData page;
  // A null grid yields a default page, not a gap, so the pages after it keep their positions in
  // the list.
  if (!grid) return page;
  page.width = std::max(grid->Width(), 1);
  page.height = std::max(grid->Height(), 1);
  for (const auto& entry : grid->Items()) {
    if (!entry || !entry->itemRuntime || !entry->itemRuntime->Data()) continue;
    InventoryItemSaveData saved;
    saved.itemId = entry->itemRuntime->Data()->itemID;
    // The count comes from the runtime and not from the entry, so code that changes a stack has to
    // update the runtime too.
    saved.count = entry->itemRuntime->Count();
    saved.rotated = entry->rotated;
    saved.x = entry->x;
    saved.y = entry->y;
    if (const auto* equip = dynamic_cast<const EquipItemRuntime*>(entry->itemRuntime.get())) {
      AppendAffixes(*equip, saved.affixes, saved.traitAffixes);
    }
    page.items.push_back(std::move(saved));
  }
  return page;
}

InventorySaveData InventorySaveMapper::Capture(const InventoryManager& manager) {
  InventorySaveData data;
  data.bag = CapturePage(manager.BagInventoryData.get());
  const auto pages = [&](ItemType type) {
    std::vector<InventoryPageSaveData> out;
    for (const auto& grid : manager.PagesOf(type)) out.push_back(CapturePage(grid.get()));
    return out;
  };
  data.consumablePages = pages(ItemType::Consumable);
  data.equipmentPages = pages(ItemType::Equipment);
  data.materialPages = pages(ItemType::Material);
  data.buildingMaterialPages = pages(ItemType::BuildingMaterial);
  data.questItemPages = pages(ItemType::QuestItem);
  data.miscellaneousPages = pages(ItemType::Miscellaneous);
  return data;
}

// ---------------------------------------------------------------- restore

void InventorySaveMapper::RestoreAffixes(EquipItemRuntime& item,
                                         const std::vector<AffixSaveData>& affixes,
                                         const std::vector<TraitAffixSaveData>& traitAffixes,
                                         const TraitLookup& traitLookup, LoadWarnings& warnings) {
  const std::string itemId = item.Data() ? item.Data()->itemID : std::string();
  std::string reason;
  for (const auto& saved : affixes) {
    // Values from a file: an enumeration value the game does not have is refused, never cast.
    if (!IsValidStatType(static_cast<StatType>(saved.targetStat)) || saved.modType < 0 ||
        saved.modType > 1) {
      // A bad affix is skipped with a warning and the following ones are still tried, so the item
      // survives with fewer affixes.
      warnings.Warn(kAffixRefused, "[SaveManager] Failed to restore affix on " + itemId +
                                       ": unknown stat " + std::to_string(saved.targetStat) +
                                       " or modifier type " + std::to_string(saved.modType));
      continue;
    }
    auto affix = std::make_shared<AffixRuntime>(
        static_cast<StatType>(saved.targetStat), saved.value,
        static_cast<StatModType>(saved.modType), saved.tier, saved.affixId);
    if (!item.TryRestoreAffix(std::move(affix), reason)) {
      warnings.Warn(kAffixRefused,
                    "[SaveManager] Failed to restore affix on " + itemId + ": " + reason);
    }
  }
  for (const auto& saved : traitAffixes) {
    if (eng::Text::IsBlank(saved.traitId)) continue;
    // An empty lookup is accepted and makes each id count as missing; calling an empty
    // std::function would throw.
    auto trait = traitLookup ? traitLookup(saved.traitId) : nullptr;
    if (!trait) {
      warnings.Warn("[SaveManager] Missing trait definitions",
                    "[SaveManager] Missing trait definition: " + saved.traitId);
      continue;
    }
    if (!item.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(std::move(trait), saved.affixId),
                               reason)) {
      warnings.Warn("[SaveManager] Trait affixes not restored",
                    "[SaveManager] Failed to restore trait affix on " + itemId + ": " + reason);
    }
  }
}

std::shared_ptr<ItemRuntime> InventorySaveMapper::BuildItemRuntime(
    const InventoryManager& manager, const InventoryItemSaveData& saved,
    const TraitLookup& traitLookup, LoadWarnings& warnings) {
  // Null tells Prepare to leave the item out. A blank id does so silently, an unknown one with a
  // warning.
  if (eng::Text::IsBlank(saved.itemId)) return nullptr;
  std::shared_ptr<ItemData> data;
  if (!manager.TryFindItemById(saved.itemId, data)) {
    warnings.Warn("[SaveManager] Missing item definitions",
                  "[SaveManager] Missing item definition: " + saved.itemId);
    return nullptr;
  }
  // Rolling is switched off because the saved affixes are put on below; otherwise a load could add
  // new ones to the item.
  auto runtime = manager.CreateRuntimeFromDefinition(data, false);
  // A saved count of zero or less becomes 1, so a recorded item does not return as an empty stack.
  runtime->SetCount(std::max(saved.count, 1));
  runtime->SetRotated(saved.rotated);
  if (auto* equip = dynamic_cast<EquipItemRuntime*>(runtime.get())) {
    RestoreAffixes(*equip, saved.affixes, saved.traitAffixes, traitLookup, warnings);
  }
  return runtime;
}

namespace {

// What one restore may still build: the bag and each warehouse type from cells of their own.
struct RestoreBudget {
  // Cells count down as grids are made, while the two counters below grow and are logged once in
  // Apply. warnings is borrowed and has to outlive the budget.
  int64_t bagCells = 0;
  std::array<int64_t, InventoryManager::kWarehouseTypeCount> typeCells{};
  int64_t skippedItems = 0;
  int64_t droppedPages = 0;
  LoadWarnings* warnings = nullptr;

  // All or nothing: with 100 cells left, two pages of 48 leave 4, and a third is refused with
  // those 4 untouched.
  static bool Take(int64_t& cells, int64_t n) {
    if (n > cells) return false;
    cells -= n;
    return true;
  }
  // Types outside the warehouse's order share the consumable pages, as the manager files them.
  int64_t& CellsOf(ItemType type) {
    // A negative value would become a very large size_t in this cast, so one comparison covers
    // both ends of the range.
    const auto slot = static_cast<size_t>(type);
    return typeCells[slot < typeCells.size() ? slot : static_cast<size_t>(ItemType::Consumable)];
  }
};

using Overflow = std::vector<std::shared_ptr<ItemRuntime>>;

// The prepared items of a page that gets no grid go to `overflow`.
void MoveIntoOverflow(InventorySaveMapper::PreparedPage& page, Overflow& overflow) {
  // The runtimes keep their count and rotation; the saved cells are dropped, since they belonged
  // to the page that was not made.
  for (auto& item : page.items) overflow.push_back(std::move(item.runtime));
  page.items.clear();
}

// A grid of the saved size (bounded; the bag at least its current size), items at their saved
// cells or the first free spot; what fits nowhere goes to `overflow`. Null when `cells` has no
// room for the grid.
std::shared_ptr<InventoryGridData> BuildGrid(const InventoryManager& manager,
                                             InventorySaveMapper::PreparedPage* page, bool isBag,
                                             int64_t& cells, LoadWarnings& warnings,
                                             Overflow& overflow) {
  const int fallbackW = isBag ? manager.BagInventoryWidth : manager.InventoryWidth;
  const int fallbackH = isBag ? manager.BagInventoryHeight : manager.InventoryHeight;
  // The bag is not restored below its current size, while a warehouse page may be smaller than the
  // configured one.
  const int minW = isBag ? manager.BagInventoryWidth : 1;
  const int minH = isBag ? manager.BagInventoryHeight : 1;
  const int width = BoundedSide(page ? page->width : 0, fallbackW, minW, "width", warnings);
  const int height = BoundedSide(page ? page->height : 0, fallbackH, minH, "height", warnings);
  // Cells are charged before the grid is allocated, so a size beyond the budget costs no memory.
  // On null the items are still in the page, and BuildPages moves them to the overflow.
  if (!RestoreBudget::Take(cells, static_cast<int64_t>(width) * height)) return nullptr;
  auto grid = std::make_shared<InventoryGridData>(width, height);
  if (!page) return grid;
  for (auto& item : page->items) {
    auto entry = std::make_shared<InventoryItemData>();
    // Copied, not moved: the runtime is needed again for the overflow when both placements fail.
    entry->itemRuntime = item.runtime;
    entry->count = item.count;
    entry->rotated = item.rotated;
    const int w = entry->Width();
    const int h = entry->Height();
    // When two saved items claim the same cell, the earlier in the list gets it and the later one
    // goes on to FindSpace.
    if (grid->CheckAvailableSpace(item.x, item.y, w, h) &&
        grid->AddItemData(entry, item.x, item.y)) {
      continue;
    }
    // The search keeps the saved rotation; turning an item to make it fit is left to
    // StoreOverflow.
    if (const auto spot = grid->FindSpace(w, h);
        spot && grid->AddItemData(entry, spot->x, spot->y)) {
      continue;
    }
    overflow.push_back(std::move(item.runtime));
  }
  page->items.clear();
  return grid;
}

// The prepared pages of one type, at most the pages and cells the game can make; the items of
// the pages past that go to `overflow`.
InventoryManager::GridList BuildPages(const InventoryManager& manager, ItemType type,
                                      std::vector<InventorySaveMapper::PreparedPage>& pages,
                                      RestoreBudget& budget, Overflow& overflow) {
  InventoryManager::GridList grids;
  for (auto& page : pages) {
    InventoryManager::Grid grid;
    // A page refused for its cells does not end the loop, so a smaller one after it may still be
    // made. Past the page limit grid stays null. The pages that remain close up: if the second of
    // three is dropped, the third takes its place.
    if (grids.size() < static_cast<size_t>(InventoryManager::kMaxWarehousePages)) {
      grid = BuildGrid(manager, &page, false, budget.CellsOf(type), *budget.warnings, overflow);
    }
    if (grid) {
      grids.push_back(std::move(grid));
    } else {
      ++budget.droppedPages;
      MoveIntoOverflow(page, overflow);
    }
  }
  return grids;
}

// The warehouse room of one type while items that did not fit are stored. Pages only fill up
// here, so a page that refused a footprint refuses it for good: each footprint keeps a cursor to
// the first page it has not been refused by, and each page the first cell that may be free (all
// cells before it are taken). The result is that of trying every page in order for every item.
struct TypeRoom {
  // freeCells and firstFree run parallel to *pages, entry i describing page i. Track must
  // therefore be called once per page in list order, including for pages appended later.
  InventoryManager::GridList* pages = nullptr;
  std::vector<int64_t> freeCells;
  std::vector<int> firstFree;
  // Keyed by width and height as placed, so a 1 by 3 item and the same item turned to 3 by 1 have
  // separate cursors.
  std::map<std::pair<int, int>, size_t> cursor;

  void Track(const InventoryGridData* page) {
    // A null page is recorded with no free cells, which keeps the indexes aligned.
    int64_t free = 0;
    if (page) {
      for (int y = 0; y < page->Height(); ++y) {
        for (int x = 0; x < page->Width(); ++x) free += page->ItemSlot(x, y) ? 0 : 1;
      }
    }
    freeCells.push_back(free);
    firstFree.push_back(0);
  }
};

// The first spot in row order where the footprint lies on free cells, as FindSpace finds it,
// scanning from the page's first cell that may be free.
std::optional<GridCell> FindSpaceFrom(const InventoryGridData& page, int w, int h, int& firstFree) {
  const int pw = page.Width();
  const int ph = page.Height();
  // Rejecting sizes below 1 and sizes larger than the page also ensures that pw is at least 1 for
  // the divisions below.
  if (w > pw || h > ph || w < 1 || h < 1) return std::nullopt;
  // firstFree belongs to the page and its advance is kept for later calls. It stops at the first
  // free cell even if this footprint does not fit there, because a smaller one might.
  const int cells = pw * ph;
  while (firstFree < cells && page.ItemSlot(firstFree % pw, firstFree / pw)) ++firstFree;
  for (int i = firstFree; i < cells; ++i) {
    const int x = i % pw;
    const int y = i / pw;
    // Cells are numbered row by row. On an 8 by 6 page a 2 by 3 item can start at x up to 6 and y
    // up to 3. Below row 3 no later cell can work, so the scan ends; beyond column 6 it goes on to
    // the next row.
    if (y > ph - h) break;
    if (x > pw - w) continue;
    if (page.CheckAvailableSpace(x, y, w, h)) return GridCell{x, y};
  }
  return std::nullopt;
}

// Stores the runtime, at its current rotation, in the first page with room, as
// InventoryGridData::TryAddItem would.
bool StoreInRoom(TypeRoom& room, const std::shared_ptr<ItemRuntime>& runtime) {
  const int w = runtime->Width();
  const int h = runtime->Height();
  const int64_t area = static_cast<int64_t>(w) * h;
  InventoryManager::GridList& pages = *room.pages;
  // i refers into the map, so its advance is kept for the next item of this size. After a success
  // it stays on the same page, which may hold another. Once it reaches the end, items of this size
  // fail at once until a page is appended.
  for (size_t& i = room.cursor[{w, h}]; i < pages.size(); ++i) {
    // Too few free cells rule the page out without a scan. Enough cells say nothing about their
    // shape, so the scan still has to follow.
    if (!pages[i] || room.freeCells[i] < area) continue;
    const auto spot = FindSpaceFrom(*pages[i], w, h, room.firstFree[i]);
    if (!spot) continue;
    auto entry = std::make_shared<InventoryItemData>();
    entry->itemRuntime = runtime;
    entry->rotated = runtime->Rotated();
    if (!pages[i]->AddItemData(entry, spot->x, spot->y)) return false;
    // Keeps the free count in step with the grid without recounting the page.
    room.freeCells[i] -= area;
    return true;
  }
  return false;
}

// Stores items in the warehouse. `announce` warns about each one stored; items that find no room
// are errors either way.
void StoreOverflow(InventoryManager& manager, const Overflow& overflow, RestoreBudget& budget,
                   bool announce) {
  if (overflow.empty()) return;
  LoadWarnings& warnings = *budget.warnings;
  // Keyed by list and not by item type: types that share the consumable list must share one room,
  // or each room would miss the cells taken through the other.
  std::map<InventoryManager::GridList*, TypeRoom> rooms;
  const std::string stored =
      "[SaveManager] Inventory item did not fit its saved grid and was stored in the warehouse";
  const std::string added =
      "[SaveManager] Inventory item did not fit its saved grid and was stored on a new warehouse "
      "page";
  bool changed = false;
  for (const auto& runtime : overflow) {
    InventoryManager::GridList& pages = manager.PagesOf(runtime->Data()->itemType);
    TypeRoom& room = rooms[&pages];
    // A room is built when the first item for its list turns up, so lists that receive no overflow
    // are not scanned.
    if (!room.pages) {
      room.pages = &pages;
      for (const auto& page : pages) room.Track(page.get());
    }
    // Existing pages are tried with the saved rotation and then with the item turned. If neither
    // fits, the saved rotation is put back before the new page is sized from the item.
    const bool savedRotation = runtime->Rotated();
    bool placed = StoreInRoom(room, runtime);
    if (!placed) {
      runtime->SetRotated(!savedRotation);
      placed = StoreInRoom(room, runtime);
      if (!placed) runtime->SetRotated(savedRotation);
    }
    if (placed) {
      if (announce) warnings.Warn(stored, stored + ": " + runtime->Data()->itemID);
      changed = true;
      continue;
    }
    // A new page has the configured size, enlarged where the item needs more: settings of 8 by 6
    // and an item of 2 by 7 give 8 by 7.
    const int w = std::max({manager.InventoryWidth, runtime->Width(), 1});
    const int h = std::max({manager.InventoryHeight, runtime->Height(), 1});
    auto page = std::make_shared<InventoryGridData>(w, h);
    // The page limit is tested first, so a full list does not use up cells.
    if (pages.size() < static_cast<size_t>(InventoryManager::kMaxWarehousePages) &&
        RestoreBudget::Take(budget.CellsOf(runtime->Data()->itemType),
                            static_cast<int64_t>(page->Width()) * page->Height()) &&
        page->TryAddItem(runtime)) {
      pages.push_back(std::move(page));
      // Tracked once the item lies on it, so the free count leaves out the cells it covers. A
      // cursor that had reached the end of the list now points at this page, and further items of
      // that size try it.
      room.Track(pages.back().get());
      if (announce) warnings.Warn(added, added + ": " + runtime->Data()->itemID);
      changed = true;
    } else {
      warnings.Error(
          "[SaveManager] Inventory items that could not be restored",
          "[SaveManager] Inventory item could not be restored: " + runtime->Data()->itemID);
    }
  }
  // The display and the listeners are told once for the batch, and not at all when nothing was
  // placed.
  if (!changed) return;
  if (manager.display) manager.display->ShowInventoryItems();
  manager.OnWarehouseChanged.Raise();
}

}  // namespace

namespace {

// The largest bag BoundedSide can yield, so the bag's grid fits its budget whatever size was
// saved.
constexpr int64_t kMaxBagCells = static_cast<int64_t>(InventorySaveMapper::kMaxSavedGridSide) *
                                 InventorySaveMapper::kMaxSavedGridSide;

}  // namespace

int64_t InventorySaveMapper::MaxRestoredCellsPerType(const InventoryManager& manager) {
  // With settings of 8 by 6 inside the clamp, a page has 48 cells and 1024 pages give 49152. As
  // the limit is in cells, larger saved pages leave room for fewer of them.
  const int64_t pageCells =
      static_cast<int64_t>(std::clamp(manager.InventoryWidth, 1, kMaxSavedGridSide)) *
      std::clamp(manager.InventoryHeight, 1, kMaxSavedGridSide);
  return InventoryManager::kMaxWarehousePages * pageCells;
}

int64_t InventorySaveMapper::MaxRestoredCells(const InventoryManager& manager) {
  // Prepare uses this sum as a number of items, since an item covers at least one cell.
  return kMaxBagCells + static_cast<int64_t>(InventoryManager::kWarehouseTypeCount) *
                            MaxRestoredCellsPerType(manager);
}

InventorySaveMapper::PreparedInventory InventorySaveMapper::Prepare(const InventoryManager& manager,
                                                                    const InventorySaveData* data,
                                                                    const TraitLookup& traitLookup,
                                                                    LoadWarnings& warnings) {
  PreparedInventory prepared;
  // One allowance for the whole save, used up in order from the bag to the miscellaneous pages. It
  // drops before an item is built, so records with an unknown id count too and the work stays
  // bounded.
  int64_t itemsLeft = MaxRestoredCells(manager);
  const auto page = [&](const InventoryPageSaveData& saved) {
    PreparedPage out;
    out.width = saved.width;
    out.height = saved.height;
    for (const auto& item : saved.items) {
      if (itemsLeft <= 0) {
        ++prepared.skippedItems;
        continue;
      }
      --itemsLeft;
      if (auto runtime = BuildItemRuntime(manager, item, traitLookup, warnings)) {
        // The same minimum of 1 as in BuildItemRuntime, so that the grid entry and its runtime
        // start with matching counts.
        out.items.push_back(
            {std::move(runtime), std::max(item.count, 1), item.rotated, item.x, item.y});
      }
    }
    return out;
  };
  const auto list = [&](const std::vector<InventoryPageSaveData>& saved) {
    std::vector<PreparedPage> out;
    // The cap limits the reservation, not the list: more than 1024 pages are still prepared, and
    // BuildPages applies the real limit.
    out.reserve(std::min<size_t>(saved.size(), 1024));
    for (const auto& p : saved) out.push_back(page(p));
    return out;
  };
  // Without data there is no bag and no page. Apply then makes an empty bag of the current size
  // and passes on empty page lists.
  if (!data) return prepared;
  prepared.bag = page(data->bag);
  prepared.consumable = list(data->consumablePages);
  prepared.equipment = list(data->equipmentPages);
  prepared.material = list(data->materialPages);
  prepared.buildingMaterial = list(data->buildingMaterialPages);
  prepared.questItem = list(data->questItemPages);
  prepared.miscellaneous = list(data->miscellaneousPages);
  return prepared;
}

void InventorySaveMapper::Apply(InventoryManager& manager, const InventorySaveData* data,
                                const TraitLookup& traitLookup) {
  LoadWarnings warnings;
  Apply(manager, Prepare(manager, data, traitLookup, warnings), warnings);
}

void InventorySaveMapper::Apply(InventoryManager& manager, PreparedInventory prepared,
                                LoadWarnings& warnings) {
  // BuildGrid takes the manager's bag size as its lower bound, so that size must be current before
  // the bag is built.
  manager.RefreshBagCapacity();
  RestoreBudget budget;
  budget.bagCells = kMaxBagCells;
  budget.typeCells.fill(MaxRestoredCellsPerType(manager));
  budget.skippedItems = prepared.skippedItems;
  budget.warnings = &warnings;
  Overflow overflow;
  auto bag = BuildGrid(manager, prepared.bag ? &*prepared.bag : nullptr, true, budget.bagCells,
                       warnings, overflow);
  // Each type draws on its own cells, so an oversized list of one type leaves the room of the
  // others alone.
  const auto pages = [&](ItemType type, std::vector<PreparedPage>& saved) {
    return BuildPages(manager, type, saved, budget, overflow);
  };
  auto consumable = pages(ItemType::Consumable, prepared.consumable);
  auto equipment = pages(ItemType::Equipment, prepared.equipment);
  auto material = pages(ItemType::Material, prepared.material);
  auto buildingMaterial = pages(ItemType::BuildingMaterial, prepared.buildingMaterial);
  auto questItem = pages(ItemType::QuestItem, prepared.questItem);
  auto miscellaneous = pages(ItemType::Miscellaneous, prepared.miscellaneous);
  if (budget.droppedPages > 0) {
    eng::Log::Warning("[SaveManager] " + std::to_string(budget.droppedPages) +
                      " saved warehouse pages lie past what the game can make and were dropped; "
                      "their items go to free warehouse room");
  }
  if (budget.skippedItems > 0) {
    eng::Log::Warning("[SaveManager] " + std::to_string(budget.skippedItems) +
                      " saved inventory items lie past what the grids can hold and were skipped");
  }
  // The new grids have to be in the manager before StoreOverflow runs, since it looks for room in
  // manager.PagesOf.
  manager.LoadInventoryState(std::move(bag), std::move(consumable), std::move(equipment),
                             std::move(material), std::move(buildingMaterial), std::move(questItem),
                             std::move(miscellaneous));
  // Items a damaged save could not place stay owned: into the warehouse, on a new page if the
  // pages are full.
  StoreOverflow(manager, overflow, budget, true);
  // This runs second on the same budget, so items displaced from their saved grids get the free
  // room first.
  StoreOverflow(manager, prepared.toWarehouse, budget, false);
}

InventorySaveMapper::TraitLookup InventorySaveMapper::ItemTraitLookup(
    const InventoryManager& manager) {
  // Trait ids compare exactly, as the save wrote them.
  auto byId = std::make_shared<
      std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>>>();
  // emplace keeps the first definition seen for an id, so a later duplicate is ignored.
  const auto add = [&](const std::shared_ptr<CharacterTraitDefinitionSO>& trait) {
    if (trait && !eng::Text::IsBlank(trait->traitId)) byId->emplace(trait->traitId, trait);
  };
  // Traits are gathered from equipment bonuses and upgrade stone pools. One that appears in
  // neither is reported as missing during the restore.
  for (const auto& item : manager.GetAllItemDefinitions()) {
    if (const auto* equipment = dynamic_cast<const EquipmentData*>(item.get())) {
      for (const auto& ref : equipment->TraitBonuses) add(ref.get());
    } else if (const auto* stone = dynamic_cast<const UpgradeStoneData*>(item.get())) {
      for (const auto& ref : stone->traitPool) add(ref.get());
    }
  }
  // The map is captured by shared pointer, so it lives as long as the lookup or a copy of it. It
  // is a snapshot: definitions added afterwards are not found.
  return [byId](const std::string& traitId) -> std::shared_ptr<CharacterTraitDefinitionSO> {
    auto found = byId->find(traitId);
    return found == byId->end() ? nullptr : found->second;
  };
}

}  // namespace game
