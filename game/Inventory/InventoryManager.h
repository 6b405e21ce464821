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
#include "game/Inventory/InventoryDisplay.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Inventory/InventoryQueries.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Items/ItemData.h"
#include "game/Items/ItemRuntime.h"

namespace game {

class AffixPoolSO;
class CollectionBuffService;
class PlayerManager;

// Everything the player carries and stores: the bag, whose size grows with the bag level, and the
// warehouse, a list of grid pages per item type. Grid views adopt these grid objects and edit
// them in place; operations here that change a grid tell the display (which keeps the page
// shown) and raise OnBagChanged / OnWarehouseChanged.
// No operation loses or duplicates an item: a resize or sort that cannot place everything
// changes nothing. Counting and spending what is owned lives in Queries() (InventoryQueries);
// the debug and test fills in InventoryDebugFill.
class InventoryManager : public eng::Component, public eng::Singleton<InventoryManager> {
 public:
  using Grid = std::shared_ptr<InventoryGridData>;
  using GridList = std::vector<Grid>;

  struct BagLevelLayout {
    int32_t level = 1;
    int32_t width = 4;
    int32_t height = 4;
  };

  static constexpr size_t kWarehouseTypeCount = 6;
  // The most pages a type's capacity ever asks for: far above any real count, so a bad setting
  // or save cannot allocate without end.
  static constexpr int kMaxWarehousePages = 1024;
  // The order in which grids are captured, refreshed and searched.
  static constexpr std::array<ItemType, kWarehouseTypeCount> WarehouseTypeOrder = {
      ItemType::Consumable,       ItemType::Equipment, ItemType::Material,
      ItemType::BuildingMaterial, ItemType::QuestItem, ItemType::Miscellaneous};

  static std::vector<BagLevelLayout> DefaultBagLevelLayouts();

 private:
  // The warehouse: one page list per item type, indexed by the type's value. Declared before the
  // named lists below, which are views of its slots.
  std::array<GridList, kWarehouseTypeCount> pages_;

 public:
  eng::Event<> OnWarehouseChanged;
  eng::Event<> OnBagChanged;

  // ---- settings (scene data)
  std::shared_ptr<ItemDatabaseSO> itemDatabase;
  ItemDatabaseSO::ItemList ItemList;
  std::shared_ptr<AffixPoolSO> affixPool;

  // The page lists of the warehouse by name; PagesOf(type) reaches the same lists.
  GridList& ConsumableInventoryData = pages_[static_cast<size_t>(ItemType::Consumable)];
  GridList& EquipmentInventoryData = pages_[static_cast<size_t>(ItemType::Equipment)];
  GridList& MaterialInventoryData = pages_[static_cast<size_t>(ItemType::Material)];
  GridList& BuildingMaterialInventoryData = pages_[static_cast<size_t>(ItemType::BuildingMaterial)];
  GridList& QuestItemInventoryData = pages_[static_cast<size_t>(ItemType::QuestItem)];
  GridList& MiscellaneousInventoryData = pages_[static_cast<size_t>(ItemType::Miscellaneous)];

  // Size of the warehouse pages that refreshes add.
  int32_t InventoryWidth = 8;
  int32_t InventoryHeight = 6;
  // Base number of pages of every item type (name as the save and debug tools read it).
  int32_t IventoryCount = 3;

  // What shows the bag and the warehouse pages; handed over where the scene is composed.
  std::shared_ptr<InventoryDisplay> display;

  Grid BagInventoryData;
  // The last bag size computed, each at least 1.
  int32_t BagInventoryWidth = 6;
  int32_t BagInventoryHeight = 6;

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

  // ---- counting, spending and collecting what is owned
  InventoryQueries& Queries() { return queries_; }
  const InventoryQueries& Queries() const { return queries_; }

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
  // A type value outside the enumeration selects the consumable list.
  GridList& PagesOf(ItemType itemType) { return pages_[PageSlot(itemType)]; }
  const GridList& PagesOf(ItemType itemType) const { return pages_[PageSlot(itemType)]; }
  void RefreshWarehouseCapacity();
  int GetInventoryPageCount(ItemType itemType) const;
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

  // ---- loading (the save system builds the grids)
  void LoadInventoryState(Grid bagData, GridList consumablePages, GridList equipmentPages,
                          GridList materialPages, GridList buildingMaterialPages,
                          GridList questItemPages, GridList miscellaneousPages);

  // ---- creation
  std::shared_ptr<ItemRuntime> CreateRuntimeFromDefinition(
      const std::shared_ptr<ItemData>& itemData, bool rollEquipmentAffixes) const;
  std::shared_ptr<ItemRuntime> CreateRuntimeForDrop(
      const std::shared_ptr<ItemData>& itemData) const {
    return CreateRuntimeFromDefinition(itemData, true);
  }

 private:
  // The queries and the fills edit grids and raise the events as the manager's own operations do.
  friend class InventoryQueries;
  friend class InventoryDebugFill;

  static size_t PageSlot(ItemType itemType) {
    const auto slot = static_cast<size_t>(itemType);
    return slot < kWarehouseTypeCount ? slot : static_cast<size_t>(ItemType::Consumable);
  }
  // An entry with a runtime that has a definition.
  static bool HoldsItem(const std::shared_ptr<InventoryItemData>& entry) {
    return entry && entry->itemRuntime && entry->itemRuntime->Data();
  }
  static std::shared_ptr<InventoryItemData> FindEntry(const InventoryGridData& grid,
                                                      const ItemRuntime* runtime);

  void EnsureBagLevelLayouts();
  BagLevelLayout BagSizeForLevel(int level);
  int OwnedCharacterCount() const;
  void CaptureInitialOwnedCountIfNeeded();
  void EnsureBag();
  // Tell the display, when there is one.
  void RebuildBagView();
  void ShowCurrentPage();
  // Listens to the roster (bag size) and the collection (bag and warehouse size).
  void BindServices();
  void UnbindServices();
  void HandleCollectionChanged();

  bool StoreInWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime, bool notify);
  bool StoreInBag(const std::shared_ptr<ItemRuntime>& itemRuntime, bool notify);
  // The pages the collect operations search for a definition.
  GridList& MaterialPagesFor(const ItemData& data);
  const GridList& MaterialPagesFor(const ItemData& data) const;
  void ShowIfCurrentType(ItemType itemType);

  eng::Ref<PlayerManager> boundRoster_;
  eng::Ref<CollectionBuffService> boundCollection_;
  InventoryQueries queries_{*this};
};

}  // namespace game
