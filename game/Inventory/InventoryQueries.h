#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryItemData.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"

namespace game {

class CharacterRuntime;
class InventoryManager;

// Counting and spending what the player owns, and moving a collectible building material between
// the warehouse and the collection. Part of its InventoryManager (reached as Queries()), it works
// on the manager's grids and raises the manager's events. Counts are piece counts; taking all of
// an entry's pieces removes it, taking fewer leaves the rest on the entry and its runtime. A
// refusal changes nothing, except that a collect undoes what it did before it fails.
class InventoryQueries {
 public:
  using Grid = std::shared_ptr<InventoryGridData>;

  explicit InventoryQueries(InventoryManager& manager) : manager_(manager) {}
  InventoryQueries(const InventoryQueries&) = delete;
  InventoryQueries& operator=(const InventoryQueries&) = delete;

  // ---- spending one owned item
  bool TryConsumeRuntimeFromGrid(const Grid& grid, const std::shared_ptr<ItemRuntime>& itemRuntime,
                                 int requiredCount);

  // ---- raw materials (material pages)
  int GetWarehouseMaterialAmount(MaterialKind kind) const;
  bool HasWarehouseMaterial(MaterialKind kind, int requiredAmount) const;
  bool TryConsumeWarehouseMaterial(MaterialKind kind, int requiredAmount);

  // ---- material items by definition (building-material or material pages)
  int GetMaterialWarehouseItemCount(const std::shared_ptr<ItemData>& itemData) const;
  bool HasMaterialWarehouseItem(const std::shared_ptr<ItemData>& itemData, int requiredCount) const;
  bool TryConsumeMaterialWarehouseItem(const std::shared_ptr<ItemData>& itemData,
                                       int requiredCount);

  // ---- pieces of a definition anywhere
  int GetItemCount(const std::shared_ptr<ItemData>& itemData) const;
  bool HasItem(const std::shared_ptr<ItemData>& itemData, int requiredCount) const;
  bool TryConsumeItem(const std::shared_ptr<ItemData>& itemData, int requiredCount);

  // ---- battle mana
  bool HasAllowedManaConsumableInBag(const std::vector<std::string>& allowedItemIds,
                                     const std::shared_ptr<CharacterRuntime>& target) const;
  bool TryConsumeBestAllowedManaConsumableInBag(const std::vector<std::string>& allowedItemIds,
                                                const std::shared_ptr<CharacterRuntime>& target,
                                                float& restoredMana, std::string& consumedItemId);

  // ---- collecting building materials
  bool TryCollectFromWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime,
                               std::string& reason);
  bool TryCollectFromWarehouse(std::string_view itemID, std::string& reason);
  bool TryCancelCollection(std::string_view itemID, bool returnToWarehouse, std::string& reason);

 private:
  struct ManaChoice {
    Grid grid;
    std::shared_ptr<InventoryItemData> entry;
    std::shared_ptr<ItemData> data;
    float restoreAmount = 0.0f;
  };

  // Takes pieces from an entry: all of them (or more) remove it, fewer leave the rest on both
  // the entry and its runtime.
  static void TakePieces(InventoryGridData& grid, const std::shared_ptr<InventoryItemData>& entry,
                         int pieces);
  // Takes up to `remaining` pieces of the definition from the grid, newest entries first.
  static void TakeDefinitionPieces(const Grid& grid, const std::shared_ptr<ItemData>& itemData,
                                   int& remaining);
  bool FindBestManaConsumable(const std::vector<std::string>& allowedItemIds,
                              const std::shared_ptr<CharacterRuntime>& target,
                              ManaChoice& choice) const;

  InventoryManager& manager_;
};

}  // namespace game
