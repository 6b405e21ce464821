/*
 * Counts and spends item pieces directly in the manager's grids, and turns a piece of building
 * material into a collection entry or back. A spend by amount or definition first totals what is
 * there, refuses when that is short, and then walks the same pages again to take the pieces. The
 * removals end in TakePieces, which shrinks an entry or removes it from its grid. Collecting
 * changes both the grids and CollectionBuffService, so its steps are ordered such that the first
 * can be undone when the second refuses.
 */
#include "game/Inventory/InventoryQueries.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/ConsumableUseService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/MaterialItemData.h"

namespace game {

namespace {

using GridList = InventoryManager::GridList;

// Sums are kept in 64 bits and narrowed here at the end, so a huge stock reads as a large count
// instead of wrapping to a negative one that would fail the Has checks.
int SaturatedInt(int64_t value) { return eng::Mathf::SaturatingToInt(static_cast<double>(value)); }

bool HoldsItem(const std::shared_ptr<InventoryItemData>& entry) {
  return entry && entry->itemRuntime && entry->itemRuntime->Data();
}

bool IsPieceOf(const std::shared_ptr<InventoryItemData>& entry,
               const std::shared_ptr<ItemData>& itemData) {
  // Definitions match by pointer, not by itemID. A null itemData matches nothing, because
  // HoldsItem has already required a definition.
  return HoldsItem(entry) && entry->itemRuntime->Data() == itemData;
}

int64_t CountPieces(const std::shared_ptr<InventoryGridData>& grid,
                    const std::shared_ptr<ItemData>& itemData) {
  int64_t total = 0;
  if (!grid) return total;
  for (const auto& entry : grid->Items()) {
    if (IsPieceOf(entry, itemData)) total += entry->PieceCount();
  }
  return total;
}

// Calls visit(page, entry, unit) for every material entry on the pages whose per-piece
// contribution to `kind` is positive.
template <class Visit>
void ForEachMaterialContribution(const GridList& pages, MaterialKind kind, Visit&& visit) {
  // Visitors must not add or remove entries, since the page's items are being iterated.
  // TryConsumeWarehouseMaterial therefore gathers candidates first and takes pieces afterwards.
  for (const InventoryManager::Grid& page : pages) {
    if (!page) continue;
    for (const auto& entry : page->Items()) {
      if (!HoldsItem(entry)) continue;
      const auto* material =
          dynamic_cast<const MaterialItemData*>(entry->itemRuntime->Data().get());
      if (!material) continue;
      const int unit = material->GetContribution(kind);
      if (unit > 0) visit(page, entry, unit);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- spending

void InventoryQueries::TakePieces(InventoryGridData& grid,
                                  const std::shared_ptr<InventoryItemData>& entry, int pieces) {
  const int have = entry->PieceCount();
  // Asking for more than the entry has is not reported: with 3 pieces and a request of 5 the entry
  // goes and the missing 2 are ignored, so callers clamp or check first.
  if (pieces >= have) {
    grid.RemoveItemData(entry);
    return;
  }
  const int rest = have - pieces;
  // The count is stored on the entry and on its runtime, and the save reads the runtime's. Taking
  // 2 of 5 has to leave 3 on both.
  entry->count = rest;
  if (entry->itemRuntime) entry->itemRuntime->SetCount(rest);
}

void InventoryQueries::TakeDefinitionPieces(const Grid& grid,
                                            const std::shared_ptr<ItemData>& itemData,
                                            int& remaining) {
  // The caller passes the same remaining from page to page; once it reaches zero, later calls
  // return here without touching their grid.
  if (!grid || remaining <= 0) return;
  // A copy: taking the last piece of an entry removes it from the grid.
  const auto entries = grid->Items();
  // Entries of 5 and then 3 pieces with 4 needed: the last gives 3 and is removed, the first gives
  // 1 and keeps 4.
  for (auto it = entries.rbegin(); it != entries.rend() && remaining > 0; ++it) {
    if (!IsPieceOf(*it, itemData)) continue;
    const int take = std::min((*it)->PieceCount(), remaining);
    TakePieces(*grid, *it, take);
    remaining -= take;
  }
}

bool InventoryQueries::TryConsumeRuntimeFromGrid(const Grid& grid,
                                                 const std::shared_ptr<ItemRuntime>& itemRuntime,
                                                 int requiredCount) {
  if (!grid || !itemRuntime || !itemRuntime->Data()) return false;
  // The lookup is by this runtime, so other entries of the same definition do not make up a
  // shortage.
  const auto entry = InventoryManager::FindEntry(*grid, itemRuntime.get());
  if (!entry) return false;
  // Zero or less succeeds without an event, but after the lookup: the runtime must be in this grid
  // even when nothing is spent.
  if (requiredCount <= 0) return true;
  if (entry->PieceCount() < requiredCount) return false;
  TakePieces(*grid, entry, requiredCount);
  // The bag and the warehouse have separate events, so the grid's identity decides which is
  // raised. A grid that belongs to neither loses the pieces and raises nothing.
  if (manager_.IsBagGridData(grid)) {
    manager_.RebuildBagView();
    manager_.OnBagChanged.Raise();
    return true;
  }
  ItemType pageType;
  // List addresses are compared rather than types, because PagesOf sends a type outside the
  // enumeration to the consumable list, and such an item on a consumable page still lies in its
  // own list.
  if (manager_.TryGetWarehouseGridType(grid, pageType) &&
      &manager_.PagesOf(pageType) == &manager_.PagesOf(itemRuntime->Data()->itemType)) {
    manager_.OnWarehouseChanged.Raise();
  }
  return true;
}

// ---------------------------------------------------------------- raw materials

int InventoryQueries::GetWarehouseMaterialAmount(MaterialKind kind) const {
  // None counts as zero, yet HasWarehouseMaterial(None, 0) is true while
  // TryConsumeWarehouseMaterial refuses None for whatever amount.
  if (kind == MaterialKind::None) return 0;
  int64_t total = 0;
  ForEachMaterialContribution(manager_.MaterialInventoryData, kind,
                              [&](const Grid&, const auto& entry, int unit) {
                                // Widened before multiplying: 100000 pieces worth 50000 each make
                                // 5000000000, which is past the range of a 32-bit int.
                                total += static_cast<int64_t>(unit) * entry->PieceCount();
                              });
  return SaturatedInt(total);
}

bool InventoryQueries::HasWarehouseMaterial(MaterialKind kind, int requiredAmount) const {
  return requiredAmount <= 0 || GetWarehouseMaterialAmount(kind) >= requiredAmount;
}

bool InventoryQueries::TryConsumeWarehouseMaterial(MaterialKind kind, int requiredAmount) {
  if (kind == MaterialKind::None) return false;
  if (requiredAmount <= 0) return true;
  if (GetWarehouseMaterialAmount(kind) < requiredAmount) return false;

  // Shared pointers keep the page and entry alive while spending removes entries from their grids.
  struct Candidate {
    Grid page;
    std::shared_ptr<InventoryItemData> entry;
    int unit;
  };
  std::vector<Candidate> candidates;
  ForEachMaterialContribution(manager_.MaterialInventoryData, kind,
                              [&](const Grid& page, const auto& entry, int unit) {
                                candidates.push_back({page, entry, unit});
                              });
  // Pieces with a low contribution are spent before those with a high one. The order among equal
  // contributions is not fixed, since std::sort is not stable.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.unit < b.unit; });

  // Integer arithmetic: the same pieces as a float ceiling below 2^24, and exact above it.
  int64_t remaining = requiredAmount;
  for (const Candidate& c : candidates) {
    if (remaining <= 0) break;
    // Rounds up, as a piece cannot be split; unit is above zero because the walk filtered on it.
    // For 7 with two pieces worth 2 and one worth 5, the first entry needs (7+1)/2 = 4 but has 2,
    // leaving 3. The second needs (3+4)/5 = 1, leaving -2. That excess of 2 is spent without
    // credit.
    const int64_t needed = (remaining + c.unit - 1) / c.unit;
    const int take = static_cast<int>(std::min<int64_t>(c.entry->PieceCount(), needed));
    if (take <= 0) continue;
    TakePieces(*c.page, c.entry, take);
    remaining -= static_cast<int64_t>(take) * c.unit;
  }
  if (remaining > 0) return false;
  manager_.OnWarehouseChanged.Raise();
  return true;
}

// ---------------------------------------------------------------- material items

int InventoryQueries::GetMaterialWarehouseItemCount(
    const std::shared_ptr<ItemData>& itemData) const {
  if (!itemData) return 0;
  int64_t total = 0;
  // One page list is chosen from the definition. Pieces lying in another list or in the bag are
  // left out here, while GetItemCount includes them.
  for (const Grid& page : manager_.MaterialPagesFor(*itemData)) {
    total += CountPieces(page, itemData);
  }
  return SaturatedInt(total);
}

bool InventoryQueries::HasMaterialWarehouseItem(const std::shared_ptr<ItemData>& itemData,
                                                int requiredCount) const {
  // A requirement of zero or less is met even for a null item, whereas
  // TryConsumeMaterialWarehouseItem refuses null first.
  return requiredCount <= 0 || GetMaterialWarehouseItemCount(itemData) >= requiredCount;
}

bool InventoryQueries::TryConsumeMaterialWarehouseItem(const std::shared_ptr<ItemData>& itemData,
                                                       int requiredCount) {
  if (!itemData) return false;
  if (requiredCount <= 0) return true;
  if (GetMaterialWarehouseItemCount(itemData) < requiredCount) return false;
  int remaining = requiredCount;
  // Counting and spending use the same list, so a sufficient count brings remaining to zero. The
  // event follows once for the whole spend, not per page.
  for (const Grid& page : manager_.MaterialPagesFor(*itemData)) {
    TakeDefinitionPieces(page, itemData, remaining);
  }
  if (remaining > 0) return false;
  manager_.OnWarehouseChanged.Raise();
  return true;
}

// ---------------------------------------------------------------- pieces anywhere

int InventoryQueries::GetItemCount(const std::shared_ptr<ItemData>& itemData) const {
  if (!itemData) return 0;
  int64_t total = 0;
  for (ItemType type : InventoryManager::WarehouseTypeOrder) {
    for (const Grid& page : manager_.PagesOf(type)) total += CountPieces(page, itemData);
  }
  total += CountPieces(manager_.BagInventoryData, itemData);
  return SaturatedInt(total);
}

bool InventoryQueries::HasItem(const std::shared_ptr<ItemData>& itemData, int requiredCount) const {
  return requiredCount <= 0 || GetItemCount(itemData) >= requiredCount;
}

bool InventoryQueries::TryConsumeItem(const std::shared_ptr<ItemData>& itemData,
                                      int requiredCount) {
  if (!itemData) return false;
  if (requiredCount <= 0) return true;
  if (GetItemCount(itemData) < requiredCount) return false;
  int remaining = requiredCount;
  // The warehouse pays before the bag. With 4 pieces stored and 2 carried, spending 5 takes the 4
  // from the pages and 1 from the bag.
  for (ItemType type : InventoryManager::WarehouseTypeOrder) {
    for (const Grid& page : manager_.PagesOf(type)) TakeDefinitionPieces(page, itemData, remaining);
  }
  TakeDefinitionPieces(manager_.BagInventoryData, itemData, remaining);
  return remaining <= 0;
}

// ---------------------------------------------------------------- battle mana

bool InventoryQueries::FindBestManaConsumable(const std::vector<std::string>& allowedItemIds,
                                              const std::shared_ptr<CharacterRuntime>& target,
                                              ManaChoice& choice) const {
  const Grid& bag = manager_.BagInventoryData;
  // An empty allow list permits nothing; it does not mean that there is no restriction.
  if (!target || !target->Stats() || allowedItemIds.empty() || !bag || bag->Items().empty()) {
    return false;
  }
  const auto isAllowed = [&](const std::string& id) {
    if (eng::Text::IsBlank(id)) return false;
    for (const auto& allowed : allowedItemIds) {
      if (eng::Text::EqualsIgnoreCase(id, allowed)) return true;
    }
    return false;
  };
  bool found = false;
  std::string reason;
  for (const auto& entry : bag->Items()) {
    if (!HoldsItem(entry)) continue;
    auto data = std::dynamic_pointer_cast<ConsumableItemData>(entry->itemRuntime->Data());
    if (!data || !isAllowed(data->itemID)) continue;
    float amount = 0.0f;
    // Several mana effects on one item add up, and a negative value counts as zero: 30 and -10
    // give 30.
    for (const auto& effect : data->effects) {
      if (effect.effectType == ConsumableEffectType::RestoreMana)
        amount += std::max(effect.value, 0.0f);
    }
    // The negated comparison also rejects a NaN amount, which a plain "<= 0" test would let
    // through.
    if (!(amount > 0.0f)) continue;
    if (!ConsumableUseService::CanUse(data.get(), target.get(), reason)) continue;
    // The smallest restore wins and a lower price breaks a tie: among 50, 30 at price 8 and 30 at
    // price 5, the last is chosen. found is tested first because choice.data is null until a
    // choice has been made.
    const bool better = !found || amount < choice.restoreAmount ||
                        (eng::Mathf::Approximately(amount, choice.restoreAmount) &&
                         data->price < choice.data->price);
    if (better) {
      choice = {bag, entry, data, amount};
      found = true;
    }
  }
  return found;
}

bool InventoryQueries::HasAllowedManaConsumableInBag(
    const std::vector<std::string>& allowedItemIds,
    const std::shared_ptr<CharacterRuntime>& target) const {
  ManaChoice choice;
  return FindBestManaConsumable(allowedItemIds, target, choice);
}

bool InventoryQueries::TryConsumeBestAllowedManaConsumableInBag(
    const std::vector<std::string>& allowedItemIds, const std::shared_ptr<CharacterRuntime>& target,
    float& restoredMana, std::string& consumedItemId) {
  restoredMana = 0.0f;
  consumedItemId.clear();
  ManaChoice choice;
  if (!FindBestManaConsumable(allowedItemIds, target, choice)) return false;
  std::string summary;
  std::string reason;
  // FindBestManaConsumable accepted the item through a dynamic cast to this type, so the static
  // cast holds.
  const auto* data = static_cast<const ConsumableItemData*>(choice.data.get());
  // The item is used before it is paid for, so a refusal leaves the piece in the bag and both
  // outputs cleared.
  if (!ConsumableUseService::TryUse(data, target.get(), summary, reason)) return false;
  TakePieces(*choice.grid, choice.entry, 1);
  // This is the sum of the item's effects, not a measured change in the target's mana.
  restoredMana = choice.restoreAmount;
  consumedItemId = choice.data->itemID;
  manager_.RebuildBagView();
  return true;
}

// ---------------------------------------------------------------- collecting

bool InventoryQueries::TryCollectFromWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime,
                                               std::string& reason) {
  reason.clear();
  if (!itemRuntime || !itemRuntime->Data()) {
    reason = "Item runtime is invalid.";
    return false;
  }
  CollectionBuffService* collection = CollectionBuffService::Instance();
  if (!collection) {
    reason = "CollectionBuffService is missing.";
    return false;
  }
  const auto data = std::dynamic_pointer_cast<BuildingMaterialItemData>(itemRuntime->Data());
  if (!data || !data->isCollectible) {
    reason = "Item is not collectible.";
    return false;
  }
  if (collection->IsCollected(data->itemID)) {
    reason = "Item is already collected.";
    return false;
  }
  Grid foundPage;
  std::shared_ptr<InventoryItemData> foundEntry;
  for (const Grid& page : manager_.MaterialPagesFor(*data)) {
    if (!page) continue;
    if (auto entry = InventoryManager::FindEntry(*page, itemRuntime.get())) {
      foundPage = page;
      foundEntry = std::move(entry);
      break;
    }
  }
  if (!foundEntry) {
    reason = "Selected item is not in warehouse.";
    return false;
  }
  // The collection accepts the item before the piece is paid, so a refusal here leaves the grids
  // untouched.
  if (!collection->TryCollect(data.get(), reason)) return false;
  // The collection's own change event has run; the entry may have moved pages meanwhile.
  const auto still = InventoryManager::FindEntry(*foundPage, itemRuntime.get());
  // The second lookup covers just the page found before. If the entry has left it, the collection
  // is cancelled again, and the text from that cancel is dropped so that the reason below stands.
  if (!still) {
    std::string ignored;
    collection->TryCancelCollection(data->itemID, ignored);
    reason = "Failed to consume selected item from warehouse.";
    return false;
  }
  TakePieces(*foundPage, still, 1);
  manager_.OnWarehouseChanged.Raise();
  manager_.ShowIfCurrentType(data->itemType);
  return true;
}

bool InventoryQueries::TryCollectFromWarehouse(std::string_view itemID, std::string& reason) {
  reason.clear();
  CollectionBuffService* collection = CollectionBuffService::Instance();
  if (!collection) {
    reason = "CollectionBuffService is missing.";
    return false;
  }
  std::shared_ptr<ItemData> found;
  if (!manager_.TryFindItemById(itemID, found)) {
    reason = "Item not found.";
    return false;
  }
  const auto data = std::dynamic_pointer_cast<BuildingMaterialItemData>(found);
  if (!data || !data->isCollectible) {
    reason = "Item is not collectible.";
    return false;
  }
  if (collection->IsCollected(data->itemID)) {
    reason = "Item is already collected.";
    return false;
  }
  if (GetMaterialWarehouseItemCount(found) <= 0) {
    reason = "Item is not in warehouse.";
    return false;
  }
  // Here the piece is paid first, the reverse of the overload that takes a runtime. No particular
  // entry was selected, so a piece of the definition from the searched pages will do.
  if (!TryConsumeMaterialWarehouseItem(found, 1)) {
    reason = "Failed to consume item from warehouse.";
    return false;
  }
  // After a refusal the caller gets the reason left by TryCollect, even when the piece has gone
  // back.
  if (collection->TryCollect(data.get(), reason)) {
    manager_.ShowIfCurrentType(data->itemType);
    return true;
  }
  // Put the piece back; if even that fails the loss is at least reported.
  if (!manager_.StoreInWarehouse(manager_.CreateRuntimeForDrop(found), true)) {
    eng::Log::Error("[InventoryManager] Could not return a piece of " + data->itemID +
                    " to the warehouse after a refused collection");
  }
  return false;
}

bool InventoryQueries::TryCancelCollection(std::string_view itemID, bool returnToWarehouse,
                                           std::string& reason) {
  reason.clear();
  CollectionBuffService* collection = CollectionBuffService::Instance();
  if (!collection) {
    reason = "CollectionBuffService is missing.";
    return false;
  }
  if (!collection->IsCollected(itemID)) {
    reason = "Item is not collected.";
    return false;
  }
  std::shared_ptr<ItemData> data;
  if (!manager_.TryFindItemById(itemID, data)) {
    reason = "Item not found.";
    return false;
  }
  if (returnToWarehouse) {
    // Storing comes before the cancel, so a warehouse without room refuses while the item is still
    // collected.
    if (!manager_.StoreInWarehouse(manager_.CreateRuntimeForDrop(data), true)) {
      reason = "Failed to return item to warehouse.";
      return false;
    }
    if (!collection->TryCancelCollection(itemID, reason)) {
      // Undoes the store by taking one piece of the definition, which need not be the piece just
      // added.
      TryConsumeMaterialWarehouseItem(data, 1);
      return false;
    }
  } else if (!collection->TryCancelCollection(itemID, reason)) {
    // Cancelling without a return gives the item up: no piece is created for it.
    return false;
  }
  manager_.ShowIfCurrentType(data->itemType);
  return true;
}

}  // namespace game
