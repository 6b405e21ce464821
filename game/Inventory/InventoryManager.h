#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryGridView.h"
#include "game/Inventory/ItemData.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Inventory/ItemRuntime.h"

namespace game {

class AffixPoolSO;
class CharacterRuntime;
class CollectionBuffService;
class PlayerManager;

// Everything the player carries and stores: the bag, whose size grows with the bag level, and the
// warehouse, a list of grid pages per item type. Grid views adopt these grid objects and edit
// them in place; operations here that change a grid raise OnBagChanged / OnWarehouseChanged.
// No operation loses or duplicates an item: a resize or sort that cannot place everything
// changes nothing.
class InventoryManager : public eng::Component, public eng::Singleton<InventoryManager> {
 public:
  using Grid = std::shared_ptr<InventoryGridData>;
  using GridList = std::vector<Grid>;

  struct BagLevelLayout {
    int32_t level = 1;
    int32_t width = 4;
    int32_t height = 4;
  };

  // The order in which grids are captured, refreshed and searched.
  static constexpr std::array<ItemType, 6> WarehouseTypeOrder = {
      ItemType::Consumable,       ItemType::Equipment, ItemType::Material,
      ItemType::BuildingMaterial, ItemType::QuestItem, ItemType::Miscellaneous};

  static std::vector<BagLevelLayout> DefaultBagLevelLayouts();

  eng::Event<> OnWarehouseChanged;
  eng::Event<> OnBagChanged;

  // ---- settings (scene data)
  std::shared_ptr<ItemDatabaseSO> itemDatabase;
  ItemDatabaseSO::ItemList ItemList;
  std::shared_ptr<AffixPoolSO> affixPool;

  GridList ConsumableInventoryData;
  GridList EquipmentInventoryData;
  GridList MaterialInventoryData;
  GridList BuildingMaterialInventoryData;
  GridList QuestItemInventoryData;
  GridList MiscellaneousInventoryData;

  // Size of the warehouse pages that refreshes add.
  int32_t InventoryWidth = 8;
  int32_t InventoryHeight = 6;
  // Base number of pages of every item type (name as the save and debug tools read it).
  int32_t IventoryCount = 3;

  ItemType CurrentInventoryType = ItemType::Consumable;
  eng::Ref<InventoryGridView> InventoryItemGrid;

  Grid BagInventoryData;
  // The last bag size computed, each at least 1.
  int32_t BagInventoryWidth = 6;
  int32_t BagInventoryHeight = 6;
  eng::Ref<InventoryGridView> BagInventoryItemGrid;

  int32_t baseBagLevel = 1;
  int32_t maxBagLevel = 7;
  std::vector<BagLevelLayout> bagLevelLayouts = DefaultBagLevelLayouts();
  // Owned characters when first needed; -1 until captured. Not saved.
  int32_t initialOwnedCharacterCount = -1;

  // ---- lifecycle
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- item source
  const ItemDatabaseSO::ItemList& GetAllItemDefinitions() const;
  bool TryFindItemById(std::string_view itemID, std::shared_ptr<ItemData>& itemData) const;

  // ---- bag
  int CurrentBagLevel() const;
  void RefreshBagCapacity();
  void ClearBagInventory();
  bool IsBagGridData(const Grid& grid) const { return grid && grid == BagInventoryData; }
  bool TryStoreInBag(const std::shared_ptr<ItemRuntime>& itemRuntime);

  // ---- warehouse pages
  GridList& PagesOf(ItemType itemType);
  const GridList& PagesOf(ItemType itemType) const;
  void RefreshWarehouseCapacity();
  void ShowInventoryItems();
  void SetInventoryType(ItemType itemType);
  void SwitchNextInventory();
  int GetInventoryPageCount(ItemType itemType) const;
  int GetCurrentInventoryPageIndex() const {
    return currentInventoryIndex_ < 0 ? 0 : currentInventoryIndex_;
  }
  bool SetInventoryPage(int pageIndex);
  bool TryGetWarehouseGridType(const Grid& grid, ItemType& itemType) const;
  int AddWarehousePages(int additionalPageCount);
  // Page count of a type: base count plus the collection page bonus, at least 1.
  int WarehousePageCountFor(ItemType itemType) const;

  // ---- storing and moving
  bool TryStoreInWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime);
  bool TryMoveBagItemToWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime);
  bool TryMoveWarehouseItemToBag(const Grid& sourceGrid,
                                 const std::shared_ptr<ItemRuntime>& itemRuntime);
  // Looks the entry up in the pages the collect operations search for the item's definition.
  bool TryMoveWarehouseItemToBag(const std::shared_ptr<ItemRuntime>& itemRuntime);
  int TryStoreAllBagItemsToWarehouse(int& failedCount);

  // ---- sorting
  int SortWarehouse(ItemType itemType);
  int SortWarehouseByCurrentType() { return SortWarehouse(CurrentInventoryType); }

  // ---- loading (the save system builds the grids)
  void LoadInventoryState(Grid bagData, GridList consumablePages, GridList equipmentPages,
                          GridList materialPages, GridList buildingMaterialPages,
                          GridList questItemPages, GridList miscellaneousPages);

  // ---- debug and test fills
  int DebugAddAllItemsToWarehouse(int additionalPageCount, int& failedCount);
  void InitTestInventory();
  void InitTestBagInventory();
  void AddRandomItemToInventory(const Grid& gridData);
  void AddRandomItemToInventory(const Grid& gridData, ItemType itemType);

  // ---- creation
  std::shared_ptr<ItemRuntime> CreateRuntimeFromDefinition(
      const std::shared_ptr<ItemData>& itemData, bool rollEquipmentAffixes) const;
  std::shared_ptr<ItemRuntime> CreateRuntimeForDrop(
      const std::shared_ptr<ItemData>& itemData) const {
    return CreateRuntimeFromDefinition(itemData, true);
  }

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

  void EnsureBagLevelLayouts();
  BagLevelLayout BagSizeForLevel(int level);
  int OwnedCharacterCount() const;
  void CaptureInitialOwnedCountIfNeeded();
  void EnsureBag();
  void RebuildBagView();
  // Listens to the roster (bag size) and the collection (bag and warehouse size).
  void BindServices();
  void UnbindServices();
  void HandleCollectionChanged();

  bool StoreInWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime, bool notify);
  bool StoreInBag(const std::shared_ptr<ItemRuntime>& itemRuntime, bool notify);
  // The pages the collect operations search for a definition.
  GridList& MaterialPagesFor(const ItemData& data);
  const GridList& MaterialPagesFor(const ItemData& data) const;
  static std::shared_ptr<InventoryItemData> FindEntry(const InventoryGridData& grid,
                                                      const ItemRuntime* runtime);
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
  void ShowIfCurrentType(ItemType itemType);

  int32_t currentInventoryIndex_ = 0;
  eng::Ref<PlayerManager> boundRoster_;
  eng::Ref<CollectionBuffService> boundCollection_;
};

}  // namespace game
