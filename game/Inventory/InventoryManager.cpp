#include "game/Inventory/InventoryManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/ConsumableUseService.h"
#include "game/Inventory/EquipmentData.h"
#include "game/Inventory/MaterialItemData.h"

namespace game {

namespace {

// Ordinal comparison after folding ASCII letters to upper case, so '_' sorts after letters.
unsigned char UpperAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

int CompareUpperFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = UpperAscii(a[i]);
    const unsigned char cb = UpperAscii(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int SaturatedInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

std::string ItemIdOf(const InventoryItemData& entry) {
  return entry.itemRuntime && entry.itemRuntime->Data() ? entry.itemRuntime->Data()->itemID
                                                        : std::string();
}

bool HasDefinition(const std::shared_ptr<InventoryItemData>& entry) {
  return entry && entry->itemRuntime && entry->itemRuntime->Data();
}

// Calls visit(page, entry, unit) for every material entry on the pages whose per-piece
// contribution to `kind` is positive.
template <class Visit>
void ForEachMaterialContribution(const InventoryManager::GridList& pages, MaterialKind kind,
                                 Visit&& visit) {
  for (const InventoryManager::Grid& page : pages) {
    if (!page) continue;
    for (const auto& entry : page->Items()) {
      if (!HasDefinition(entry)) continue;
      const auto* material =
          dynamic_cast<const MaterialItemData*>(entry->itemRuntime->Data().get());
      if (!material) continue;
      const int unit = material->GetContribution(kind);
      if (unit > 0) visit(page, entry, unit);
    }
  }
}

bool IsPieceOf(const std::shared_ptr<InventoryItemData>& entry,
               const std::shared_ptr<ItemData>& itemData) {
  return HasDefinition(entry) && entry->itemRuntime->Data() == itemData;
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

using Handler = void (InventoryManager::*)();

// Drops the handler from the service it was bound to, if that service still lives.
template <class Service>
void Unbind(eng::Ref<Service>& bound, eng::Event<> Service::*event, InventoryManager* owner,
            Handler handler) {
  if (Service* service = bound.Get()) {
    (service->*event).Remove(owner, handler);
  }
  bound.Reset();
}

// Rebinds the handler to the service's current instance, so it is never added twice.
template <class Service>
void BindToInstance(eng::Ref<Service>& bound, eng::Event<> Service::*event, InventoryManager* owner,
                    Handler handler) {
  Unbind(bound, event, owner, handler);
  Service* service = Service::Instance();
  if (!service) return;
  (service->*event).Add(owner, handler);
  bound = eng::Ref<Service>(service);
}

}  // namespace

std::vector<InventoryManager::BagLevelLayout> InventoryManager::DefaultBagLevelLayouts() {
  return {{1, 4, 4}, {2, 5, 4}, {3, 5, 5}, {4, 6, 5}, {5, 6, 6}, {6, 7, 6}, {7, 8, 6}};
}

// ---------------------------------------------------------------- lifecycle

void InventoryManager::Awake() {
  if (!ClaimOrDestroySelf(false)) return;
  EnsureBagLevelLayouts();
}

void InventoryManager::OnEnable() {
  if (Instance() != this) return;
  BindServices();
}

void InventoryManager::Start() {
  if (Instance() != this) return;
  // Either service may have woken after this one was enabled.
  BindServices();
  CaptureInitialOwnedCountIfNeeded();
  RefreshWarehouseCapacity();
}

void InventoryManager::OnDisable() { UnbindServices(); }

void InventoryManager::OnDestroy() {
  UnbindServices();
  ReleaseIfInstance();
}

void InventoryManager::BindServices() {
  BindToInstance(boundRoster_, &PlayerManager::OnOwnedCharactersChanged, this,
                 &InventoryManager::RefreshBagCapacity);
  BindToInstance(boundCollection_, &CollectionBuffService::OnCollectionChanged, this,
                 &InventoryManager::HandleCollectionChanged);
}

void InventoryManager::UnbindServices() {
  Unbind(boundRoster_, &PlayerManager::OnOwnedCharactersChanged, this,
         &InventoryManager::RefreshBagCapacity);
  Unbind(boundCollection_, &CollectionBuffService::OnCollectionChanged, this,
         &InventoryManager::HandleCollectionChanged);
}

void InventoryManager::HandleCollectionChanged() {
  RefreshBagCapacity();
  RefreshWarehouseCapacity();
}

// ---------------------------------------------------------------- item source

const ItemDatabaseSO::ItemList& InventoryManager::GetAllItemDefinitions() const {
  return ItemDatabaseSO::ItemSource(itemDatabase.get(), ItemList);
}

bool InventoryManager::TryFindItemById(std::string_view itemID,
                                       std::shared_ptr<ItemData>& itemData) const {
  itemData = ItemDatabaseSO::FindById(GetAllItemDefinitions(), itemID);
  return itemData != nullptr;
}

// ---------------------------------------------------------------- bag

void InventoryManager::EnsureBagLevelLayouts() {
  if (bagLevelLayouts.empty()) {
    bagLevelLayouts = DefaultBagLevelLayouts();
    return;
  }
  std::sort(bagLevelLayouts.begin(), bagLevelLayouts.end(),
            [](const BagLevelLayout& a, const BagLevelLayout& b) { return a.level < b.level; });
}

InventoryManager::BagLevelLayout InventoryManager::BagSizeForLevel(int level) {
  EnsureBagLevelLayouts();
  const BagLevelLayout* row = &bagLevelLayouts.back();
  for (const auto& layout : bagLevelLayouts) {
    if (layout.level == level) {
      row = &layout;
      break;
    }
  }
  return {row->level, std::max(row->width, 1), std::max(row->height, 1)};
}

int InventoryManager::OwnedCharacterCount() const {
  const PlayerManager* roster = PlayerManager::Instance();
  if (!roster) return 0;
  int owned = 0;
  for (const auto& runtime : roster->playerCharacterList) {
    if (runtime) ++owned;
  }
  return owned;
}

void InventoryManager::CaptureInitialOwnedCountIfNeeded() {
  if (initialOwnedCharacterCount == -1) initialOwnedCharacterCount = OwnedCharacterCount();
}

int InventoryManager::CurrentBagLevel() const {
  const int recruited =
      std::clamp(OwnedCharacterCount() - std::max(initialOwnedCharacterCount, 0), 0, 4);
  int bonus = 0;
  if (const CollectionBuffService* collection = CollectionBuffService::Instance()) {
    if (const CollectionBuffSnapshot* snapshot = collection->CurrentSnapshot()) {
      bonus = std::max(snapshot->bagLevelBonus, 0);
    }
  }
  const int64_t level = static_cast<int64_t>(std::max(baseBagLevel, 1)) + recruited + bonus;
  return static_cast<int>(std::clamp<int64_t>(level, 1, std::max(maxBagLevel, 1)));
}

void InventoryManager::EnsureBag() {
  if (BagInventoryData) return;
  const BagLevelLayout size = BagSizeForLevel(CurrentBagLevel());
  BagInventoryWidth = size.width;
  BagInventoryHeight = size.height;
  BagInventoryData = std::make_shared<InventoryGridData>(BagInventoryWidth, BagInventoryHeight);
}

void InventoryManager::RebuildBagView() {
  if (InventoryGridView* view = BagInventoryItemGrid.Get()) {
    if (BagInventoryData) view->BuildFromData(BagInventoryData);
  }
}

void InventoryManager::RefreshBagCapacity() {
  CaptureInitialOwnedCountIfNeeded();
  const BagLevelLayout size = BagSizeForLevel(CurrentBagLevel());
  BagInventoryWidth = size.width;
  BagInventoryHeight = size.height;

  if (!BagInventoryData) {
    BagInventoryData = std::make_shared<InventoryGridData>(size.width, size.height);
  } else if (BagInventoryData->Width() != size.width || BagInventoryData->Height() != size.height) {
    InventoryGridData resized(size.width, size.height);
    std::vector<std::string> unplaced;
    const auto entries = BagInventoryData->Items();
    for (const auto& old : entries) {
      if (!HasDefinition(old)) continue;
      auto entry = std::make_shared<InventoryItemData>();
      entry->itemRuntime = old->itemRuntime;
      entry->count = old->count;
      entry->rotated = old->rotated;
      const int w = entry->Width();
      const int h = entry->Height();
      if (resized.CheckAvailableSpace(old->x, old->y, w, h) &&
          resized.AddItemData(entry, old->x, old->y)) {
        continue;
      }
      // The entry's own footprint, so the cells searched are the cells written.
      const auto spot = resized.FindSpace(w, h);
      if (spot && resized.AddItemData(entry, spot->x, spot->y)) continue;
      unplaced.push_back(ItemIdOf(*old));
    }
    if (unplaced.empty()) {
      // Same grid object: views and holders keep editing the bag they adopted.
      *BagInventoryData = std::move(resized);
    } else {
      // A smaller bag that cannot hold everything would drop items; keep the old bag until a
      // later refresh finds room.
      for (const auto& id : unplaced) {
        eng::Log::Warning("[InventoryManager] Failed to place bag item during resize: " + id);
      }
      eng::Log::Warning("[InventoryManager] Bag kept at " +
                        std::to_string(BagInventoryData->Width()) + "x" +
                        std::to_string(BagInventoryData->Height()) + " so no item is lost");
    }
  }
  RebuildBagView();
  OnBagChanged.Raise();
}

void InventoryManager::ClearBagInventory() {
  const BagLevelLayout size = BagSizeForLevel(CurrentBagLevel());
  BagInventoryWidth = size.width;
  BagInventoryHeight = size.height;
  if (BagInventoryData) {
    *BagInventoryData = InventoryGridData(size.width, size.height);
  } else {
    BagInventoryData = std::make_shared<InventoryGridData>(size.width, size.height);
  }
  RebuildBagView();
  OnBagChanged.Raise();
}

bool InventoryManager::TryStoreInBag(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  return StoreInBag(itemRuntime, true);
}

bool InventoryManager::StoreInBag(const std::shared_ptr<ItemRuntime>& itemRuntime, bool notify) {
  if (!itemRuntime || !itemRuntime->Data()) return false;
  EnsureBag();
  if (!BagInventoryData->TryAddItem(itemRuntime)) return false;
  if (notify) {
    RebuildBagView();
    OnBagChanged.Raise();
  }
  return true;
}

// ---------------------------------------------------------------- warehouse pages

InventoryManager::GridList& InventoryManager::PagesOf(ItemType itemType) {
  switch (itemType) {
    case ItemType::Equipment:
      return EquipmentInventoryData;
    case ItemType::Material:
      return MaterialInventoryData;
    case ItemType::BuildingMaterial:
      return BuildingMaterialInventoryData;
    case ItemType::QuestItem:
      return QuestItemInventoryData;
    case ItemType::Miscellaneous:
      return MiscellaneousInventoryData;
    default:
      return ConsumableInventoryData;
  }
}

const InventoryManager::GridList& InventoryManager::PagesOf(ItemType itemType) const {
  return const_cast<InventoryManager*>(this)->PagesOf(itemType);
}

int InventoryManager::WarehousePageCountFor(ItemType itemType) const {
  int bonus = 0;
  if (const CollectionBuffService* collection = CollectionBuffService::Instance()) {
    bonus = collection->GetWarehousePageBonus(itemType);
  }
  const int64_t count = static_cast<int64_t>(IventoryCount) + std::max(bonus, 0);
  // Capped far above any real count so a bad setting cannot allocate without end.
  return static_cast<int>(std::clamp<int64_t>(count, 1, 1024));
}

void InventoryManager::RefreshWarehouseCapacity() {
  for (ItemType type : WarehouseTypeOrder) {
    GridList& pages = PagesOf(type);
    const size_t count = static_cast<size_t>(WarehousePageCountFor(type));
    while (pages.size() < count) {
      pages.push_back(std::make_shared<InventoryGridData>(InventoryWidth, InventoryHeight));
    }
  }
  if (InventoryItemGrid) ShowInventoryItems();
  OnWarehouseChanged.Raise();
}

void InventoryManager::ShowInventoryItems() {
  const GridList& pages = PagesOf(CurrentInventoryType);
  InventoryGridView* view = InventoryItemGrid.Get();
  if (pages.empty() || !view) return;
  if (currentInventoryIndex_ < 0 || currentInventoryIndex_ >= static_cast<int>(pages.size())) {
    currentInventoryIndex_ = 0;
  }
  view->SetTypeFilter(true, CurrentInventoryType);
  view->BuildFromData(pages[static_cast<size_t>(currentInventoryIndex_)]);
}

void InventoryManager::SetInventoryType(ItemType itemType) {
  currentInventoryIndex_ = 0;
  CurrentInventoryType = itemType;
  ShowInventoryItems();
}

void InventoryManager::SwitchNextInventory() {
  const GridList& pages = PagesOf(CurrentInventoryType);
  if (pages.empty()) return;
  currentInventoryIndex_ =
      currentInventoryIndex_ + 1 >= static_cast<int>(pages.size()) ? 0 : currentInventoryIndex_ + 1;
  ShowInventoryItems();
}

int InventoryManager::GetInventoryPageCount(ItemType itemType) const {
  return static_cast<int>(PagesOf(itemType).size());
}

bool InventoryManager::SetInventoryPage(int pageIndex) {
  const GridList& pages = PagesOf(CurrentInventoryType);
  if (pages.empty()) return false;
  currentInventoryIndex_ = std::clamp(pageIndex, 0, static_cast<int>(pages.size()) - 1);
  ShowInventoryItems();
  return true;
}

bool InventoryManager::TryGetWarehouseGridType(const Grid& grid, ItemType& itemType) const {
  itemType = ItemType::Consumable;
  if (!grid) return false;
  for (ItemType type : WarehouseTypeOrder) {
    const GridList& pages = PagesOf(type);
    if (std::find(pages.begin(), pages.end(), grid) != pages.end()) {
      itemType = type;
      return true;
    }
  }
  return false;
}

int InventoryManager::AddWarehousePages(int additionalPageCount) {
  if (additionalPageCount > 0) {
    IventoryCount = SaturatedInt(static_cast<int64_t>(IventoryCount) + additionalPageCount);
    RefreshWarehouseCapacity();
  }
  return IventoryCount;
}

void InventoryManager::ShowIfCurrentType(ItemType itemType) {
  if (itemType == CurrentInventoryType) ShowInventoryItems();
}

// ---------------------------------------------------------------- storing and moving

bool InventoryManager::TryStoreInWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  return StoreInWarehouse(itemRuntime, true);
}

bool InventoryManager::StoreInWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime,
                                        bool notify) {
  if (!itemRuntime || !itemRuntime->Data()) return false;
  const ItemType type = itemRuntime->Data()->itemType;
  for (const Grid& page : PagesOf(type)) {
    if (!page || !page->TryAddItem(itemRuntime)) continue;
    ShowIfCurrentType(type);
    if (notify) OnWarehouseChanged.Raise();
    return true;
  }
  return false;
}

std::shared_ptr<InventoryItemData> InventoryManager::FindEntry(const InventoryGridData& grid,
                                                               const ItemRuntime* runtime) {
  for (const auto& entry : grid.Items()) {
    if (entry && entry->itemRuntime.get() == runtime) return entry;
  }
  return nullptr;
}

bool InventoryManager::TryMoveBagItemToWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  if (!itemRuntime || !itemRuntime->Data() || !BagInventoryData) return false;
  const auto entry = FindEntry(*BagInventoryData, itemRuntime.get());
  if (!entry) return false;
  if (!StoreInWarehouse(itemRuntime, false)) return false;
  BagInventoryData->RemoveItemData(entry);
  RebuildBagView();
  OnBagChanged.Raise();
  OnWarehouseChanged.Raise();
  return true;
}

bool InventoryManager::TryMoveWarehouseItemToBag(const Grid& sourceGrid,
                                                 const std::shared_ptr<ItemRuntime>& itemRuntime) {
  if (!sourceGrid || !itemRuntime || !itemRuntime->Data()) return false;
  ItemType type;
  if (!TryGetWarehouseGridType(sourceGrid, type)) return false;
  const auto entry = FindEntry(*sourceGrid, itemRuntime.get());
  if (!entry) return false;
  if (!StoreInBag(itemRuntime, false)) return false;
  sourceGrid->RemoveItemData(entry);
  RebuildBagView();
  OnBagChanged.Raise();
  OnWarehouseChanged.Raise();
  return true;
}

bool InventoryManager::TryMoveWarehouseItemToBag(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  if (!itemRuntime || !itemRuntime->Data()) return false;
  for (const Grid& page : MaterialPagesFor(*itemRuntime->Data())) {
    if (page && FindEntry(*page, itemRuntime.get())) {
      return TryMoveWarehouseItemToBag(page, itemRuntime);
    }
  }
  return false;
}

int InventoryManager::TryStoreAllBagItemsToWarehouse(int& failedCount) {
  failedCount = 0;
  if (!BagInventoryData || BagInventoryData->Items().empty()) return 0;
  int stored = 0;
  const auto entries = BagInventoryData->Items();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!HasDefinition(*it)) continue;
    if (StoreInWarehouse((*it)->itemRuntime, true)) {
      BagInventoryData->RemoveItemData(*it);
      ++stored;
    } else {
      ++failedCount;
    }
  }
  return stored;
}

// ---------------------------------------------------------------- sorting

int InventoryManager::SortWarehouse(ItemType itemType) {
  GridList& pages = PagesOf(itemType);
  if (pages.empty()) return 0;

  struct Collected {
    std::shared_ptr<ItemRuntime> runtime;
    ItemData* data;
    bool rotated;
    int count;
  };
  std::vector<Collected> collected;
  for (const Grid& page : pages) {
    if (!page) continue;
    for (const auto& entry : page->Items()) {
      if (!HasDefinition(entry)) continue;
      collected.push_back({entry->itemRuntime, entry->itemRuntime->Data().get(), entry->rotated,
                           entry->PieceCount()});
    }
  }
  if (collected.empty()) return 0;

  std::sort(collected.begin(), collected.end(), [](const Collected& a, const Collected& b) {
    const ItemData& da = *a.data;
    const ItemData& db = *b.data;
    if (da.rarity != db.rarity) return static_cast<int>(da.rarity) > static_cast<int>(db.rarity);
    if (da.itemSubType != db.itemSubType) {
      return static_cast<int>(da.itemSubType) < static_cast<int>(db.itemSubType);
    }
    if (const int c = CompareUpperFolded(da.itemID, db.itemID); c != 0) return c < 0;
    const int64_t areaA = static_cast<int64_t>(std::max(da.width, 1)) * std::max(da.height, 1);
    const int64_t areaB = static_cast<int64_t>(std::max(db.width, 1)) * std::max(db.height, 1);
    if (areaA != areaB) return areaA > areaB;
    return CompareUpperFolded(da.name, db.name) < 0;
  });

  const int pageWidth = pages.front() ? pages.front()->Width() : InventoryWidth;
  const int pageHeight = pages.front() ? pages.front()->Height() : InventoryHeight;
  const int64_t pageCells = static_cast<int64_t>(pageWidth) * pageHeight;

  // Packed into fresh grids first, so a failure leaves the pages as they were.
  std::vector<InventoryGridData> packed;
  std::vector<int64_t> freeCells;
  // Pages before this index have no free cell left.
  size_t firstOpen = 0;
  std::vector<std::string> unplaced;
  for (const Collected& item : collected) {
    auto entry = std::make_shared<InventoryItemData>();
    entry->itemRuntime = item.runtime;
    entry->rotated = item.rotated;
    entry->count = item.count;
    const int w = entry->Width();
    const int h = entry->Height();
    const int64_t area = static_cast<int64_t>(w) * h;
    bool placed = false;
    for (size_t i = firstOpen; i < packed.size() && !placed; ++i) {
      if (freeCells[i] < area) continue;
      if (const auto spot = packed[i].FindSpace(w, h)) {
        placed = packed[i].AddItemData(entry, spot->x, spot->y);
        if (placed) freeCells[i] -= area;
      }
    }
    if (!placed) {
      InventoryGridData page(pageWidth, pageHeight);
      const auto spot = page.FindSpace(w, h);
      if (spot && page.AddItemData(entry, spot->x, spot->y)) {
        packed.push_back(std::move(page));
        freeCells.push_back(pageCells - area);
        placed = true;
      }
    }
    if (!placed) unplaced.push_back(item.data->itemID);
    while (firstOpen < freeCells.size() && freeCells[firstOpen] <= 0) ++firstOpen;
  }
  if (!unplaced.empty()) {
    // An item larger than the first page's size fits no new page; sorting would drop it.
    for (const auto& id : unplaced) {
      eng::Log::Warning("[InventoryManager] SortWarehouse failed to place item: " + id);
    }
    return 0;
  }

  const size_t target =
      std::max(packed.size(), static_cast<size_t>(WarehousePageCountFor(itemType)));
  GridList result;
  result.reserve(target);
  for (size_t i = 0; i < target; ++i) {
    InventoryGridData content =
        i < packed.size() ? std::move(packed[i]) : InventoryGridData(pageWidth, pageHeight);
    // Existing page objects are refilled in place so adopted references stay valid.
    Grid page = i < pages.size() && pages[i] ? pages[i] : std::make_shared<InventoryGridData>(0, 0);
    *page = std::move(content);
    result.push_back(std::move(page));
  }
  pages = std::move(result);

  if (itemType == CurrentInventoryType) {
    currentInventoryIndex_ =
        std::clamp(currentInventoryIndex_, 0, static_cast<int>(pages.size()) - 1);
    ShowInventoryItems();
  }
  OnWarehouseChanged.Raise();
  return static_cast<int>(collected.size());
}

// ---------------------------------------------------------------- loading

void InventoryManager::LoadInventoryState(Grid bagData, GridList consumablePages,
                                          GridList equipmentPages, GridList materialPages,
                                          GridList buildingMaterialPages, GridList questItemPages,
                                          GridList miscellaneousPages) {
  BagInventoryData = bagData ? std::move(bagData)
                             : std::make_shared<InventoryGridData>(std::max(BagInventoryWidth, 1),
                                                                   std::max(BagInventoryHeight, 1));
  ConsumableInventoryData = std::move(consumablePages);
  EquipmentInventoryData = std::move(equipmentPages);
  MaterialInventoryData = std::move(materialPages);
  BuildingMaterialInventoryData = std::move(buildingMaterialPages);
  QuestItemInventoryData = std::move(questItemPages);
  MiscellaneousInventoryData = std::move(miscellaneousPages);
  currentInventoryIndex_ = 0;
  RebuildBagView();
  OnBagChanged.Raise();
  RefreshWarehouseCapacity();
}

// ---------------------------------------------------------------- debug and test fills

int InventoryManager::DebugAddAllItemsToWarehouse(int additionalPageCount, int& failedCount) {
  failedCount = 0;
  const auto& source = GetAllItemDefinitions();
  if (source.empty()) return 0;
  if (additionalPageCount > 0) {
    IventoryCount = SaturatedInt(static_cast<int64_t>(IventoryCount) + additionalPageCount);
    RefreshWarehouseCapacity();
  }
  constexpr int kMaxPageAdditions = 64;
  int stored = 0;
  // A copy: the source must not change under the walk.
  const auto definitions = source;
  for (const auto& definition : definitions) {
    if (!definition) continue;
    const auto runtime = CreateRuntimeForDrop(definition);
    bool ok = StoreInWarehouse(runtime, false);
    for (int added = 0; !ok && added < kMaxPageAdditions; ++added) {
      IventoryCount = SaturatedInt(static_cast<int64_t>(IventoryCount) + 1);
      RefreshWarehouseCapacity();
      ok = StoreInWarehouse(runtime, false);
    }
    if (ok) {
      ++stored;
    } else {
      ++failedCount;
    }
  }
  if (stored > 0) {
    if (InventoryItemGrid) ShowInventoryItems();
    OnWarehouseChanged.Raise();
  }
  return stored;
}

void InventoryManager::InitTestInventory() {
  for (ItemType type : WarehouseTypeOrder) {
    GridList& pages = PagesOf(type);
    pages.clear();
    const int count = WarehousePageCountFor(type);
    for (int i = 0; i < count; ++i) {
      auto page = std::make_shared<InventoryGridData>(InventoryWidth, InventoryHeight);
      AddRandomItemToInventory(page, type);
      AddRandomItemToInventory(page, type);
      pages.push_back(std::move(page));
    }
  }
}

void InventoryManager::InitTestBagInventory() {
  const BagLevelLayout size = BagSizeForLevel(CurrentBagLevel());
  BagInventoryWidth = size.width;
  BagInventoryHeight = size.height;
  BagInventoryData = std::make_shared<InventoryGridData>(size.width, size.height);
  for (int i = 0; i < 6; ++i) AddRandomItemToInventory(BagInventoryData);
  RebuildBagView();
  OnBagChanged.Raise();
}

void InventoryManager::AddRandomItemToInventory(const Grid& gridData) {
  if (!gridData) return;
  const auto definition = ItemDatabaseSO::GetRandomItem(GetAllItemDefinitions());
  if (!definition) return;
  const auto spot = gridData->FindSpaceForObject(definition);
  if (!spot) return;
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = CreateRuntimeForDrop(definition);
  gridData->AddItemData(entry, spot->x, spot->y);
}

void InventoryManager::AddRandomItemToInventory(const Grid& gridData, ItemType itemType) {
  if (!gridData) return;
  const auto definition = ItemDatabaseSO::GetRandomItem(GetAllItemDefinitions(), itemType);
  if (!definition) return;
  const auto spot = gridData->FindSpaceForObject(definition);
  if (!spot) return;
  auto entry = std::make_shared<InventoryItemData>();
  entry->itemRuntime = CreateRuntimeForDrop(definition);
  gridData->AddItemData(entry, spot->x, spot->y);
}

// ---------------------------------------------------------------- creation

std::shared_ptr<ItemRuntime> InventoryManager::CreateRuntimeFromDefinition(
    const std::shared_ptr<ItemData>& itemData, bool rollEquipmentAffixes) const {
  if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(itemData)) {
    auto runtime = std::make_shared<EquipItemRuntime>(std::move(equipment), 1);
    if (rollEquipmentAffixes && affixPool) runtime->RollAffixes(affixPool.get(), true);
    return runtime;
  }
  return std::make_shared<ItemRuntime>(itemData, 1);
}

// ---------------------------------------------------------------- spending

void InventoryManager::TakePieces(InventoryGridData& grid,
                                  const std::shared_ptr<InventoryItemData>& entry, int pieces) {
  const int have = entry->PieceCount();
  if (pieces >= have) {
    grid.RemoveItemData(entry);
    return;
  }
  const int rest = have - pieces;
  entry->count = rest;
  if (entry->itemRuntime) entry->itemRuntime->SetCount(rest);
}

void InventoryManager::TakeDefinitionPieces(const Grid& grid,
                                            const std::shared_ptr<ItemData>& itemData,
                                            int& remaining) {
  if (!grid || remaining <= 0) return;
  // A copy: taking the last piece of an entry removes it from the grid.
  const auto entries = grid->Items();
  for (auto it = entries.rbegin(); it != entries.rend() && remaining > 0; ++it) {
    if (!IsPieceOf(*it, itemData)) continue;
    const int take = std::min((*it)->PieceCount(), remaining);
    TakePieces(*grid, *it, take);
    remaining -= take;
  }
}

bool InventoryManager::TryConsumeRuntimeFromGrid(const Grid& grid,
                                                 const std::shared_ptr<ItemRuntime>& itemRuntime,
                                                 int requiredCount) {
  if (!grid || !itemRuntime || !itemRuntime->Data()) return false;
  const auto entry = FindEntry(*grid, itemRuntime.get());
  if (!entry) return false;
  if (requiredCount <= 0) return true;
  if (entry->PieceCount() < requiredCount) return false;
  TakePieces(*grid, entry, requiredCount);
  if (IsBagGridData(grid)) {
    RebuildBagView();
    OnBagChanged.Raise();
    return true;
  }
  ItemType pageType;
  if (TryGetWarehouseGridType(grid, pageType) &&
      &PagesOf(pageType) == &PagesOf(itemRuntime->Data()->itemType)) {
    OnWarehouseChanged.Raise();
  }
  return true;
}

int InventoryManager::GetWarehouseMaterialAmount(MaterialKind kind) const {
  if (kind == MaterialKind::None) return 0;
  int64_t total = 0;
  ForEachMaterialContribution(MaterialInventoryData, kind,
                              [&](const Grid&, const auto& entry, int unit) {
                                total += static_cast<int64_t>(unit) * entry->PieceCount();
                              });
  return SaturatedInt(total);
}

bool InventoryManager::HasWarehouseMaterial(MaterialKind kind, int requiredAmount) const {
  return requiredAmount <= 0 || GetWarehouseMaterialAmount(kind) >= requiredAmount;
}

bool InventoryManager::TryConsumeWarehouseMaterial(MaterialKind kind, int requiredAmount) {
  if (kind == MaterialKind::None) return false;
  if (requiredAmount <= 0) return true;
  if (GetWarehouseMaterialAmount(kind) < requiredAmount) return false;

  struct Candidate {
    Grid page;
    std::shared_ptr<InventoryItemData> entry;
    int unit;
  };
  std::vector<Candidate> candidates;
  ForEachMaterialContribution(MaterialInventoryData, kind,
                              [&](const Grid& page, const auto& entry, int unit) {
                                candidates.push_back({page, entry, unit});
                              });
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.unit < b.unit; });

  // Integer arithmetic: the same pieces as a float ceiling below 2^24, and exact above it.
  int64_t remaining = requiredAmount;
  for (const Candidate& c : candidates) {
    if (remaining <= 0) break;
    const int64_t needed = (remaining + c.unit - 1) / c.unit;
    const int take = static_cast<int>(std::min<int64_t>(c.entry->PieceCount(), needed));
    if (take <= 0) continue;
    TakePieces(*c.page, c.entry, take);
    remaining -= static_cast<int64_t>(take) * c.unit;
  }
  if (remaining > 0) return false;
  OnWarehouseChanged.Raise();
  return true;
}

InventoryManager::GridList& InventoryManager::MaterialPagesFor(const ItemData& data) {
  return data.itemType == ItemType::BuildingMaterial ? BuildingMaterialInventoryData
                                                     : MaterialInventoryData;
}

const InventoryManager::GridList& InventoryManager::MaterialPagesFor(const ItemData& data) const {
  return const_cast<InventoryManager*>(this)->MaterialPagesFor(data);
}

int InventoryManager::GetMaterialWarehouseItemCount(
    const std::shared_ptr<ItemData>& itemData) const {
  if (!itemData) return 0;
  int64_t total = 0;
  for (const Grid& page : MaterialPagesFor(*itemData)) total += CountPieces(page, itemData);
  return SaturatedInt(total);
}

bool InventoryManager::HasMaterialWarehouseItem(const std::shared_ptr<ItemData>& itemData,
                                                int requiredCount) const {
  return requiredCount <= 0 || GetMaterialWarehouseItemCount(itemData) >= requiredCount;
}

bool InventoryManager::TryConsumeMaterialWarehouseItem(const std::shared_ptr<ItemData>& itemData,
                                                       int requiredCount) {
  if (!itemData) return false;
  if (requiredCount <= 0) return true;
  if (GetMaterialWarehouseItemCount(itemData) < requiredCount) return false;
  int remaining = requiredCount;
  for (const Grid& page : MaterialPagesFor(*itemData)) {
    TakeDefinitionPieces(page, itemData, remaining);
  }
  if (remaining > 0) return false;
  OnWarehouseChanged.Raise();
  return true;
}

int InventoryManager::GetItemCount(const std::shared_ptr<ItemData>& itemData) const {
  if (!itemData) return 0;
  int64_t total = 0;
  for (ItemType type : WarehouseTypeOrder) {
    for (const Grid& page : PagesOf(type)) total += CountPieces(page, itemData);
  }
  total += CountPieces(BagInventoryData, itemData);
  return SaturatedInt(total);
}

bool InventoryManager::HasItem(const std::shared_ptr<ItemData>& itemData, int requiredCount) const {
  return requiredCount <= 0 || GetItemCount(itemData) >= requiredCount;
}

bool InventoryManager::TryConsumeItem(const std::shared_ptr<ItemData>& itemData,
                                      int requiredCount) {
  if (!itemData) return false;
  if (requiredCount <= 0) return true;
  if (GetItemCount(itemData) < requiredCount) return false;
  int remaining = requiredCount;
  for (ItemType type : WarehouseTypeOrder) {
    for (const Grid& page : PagesOf(type)) TakeDefinitionPieces(page, itemData, remaining);
  }
  TakeDefinitionPieces(BagInventoryData, itemData, remaining);
  return remaining <= 0;
}

// ---------------------------------------------------------------- battle mana

bool InventoryManager::FindBestManaConsumable(const std::vector<std::string>& allowedItemIds,
                                              const std::shared_ptr<CharacterRuntime>& target,
                                              ManaChoice& choice) const {
  if (!target || !target->Stats() || allowedItemIds.empty() || !BagInventoryData ||
      BagInventoryData->Items().empty()) {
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
  for (const auto& entry : BagInventoryData->Items()) {
    if (!HasDefinition(entry)) continue;
    auto data = std::dynamic_pointer_cast<ConsumableItemData>(entry->itemRuntime->Data());
    if (!data || !isAllowed(data->itemID)) continue;
    float amount = 0.0f;
    for (const auto& effect : data->effects) {
      if (effect.effectType == ConsumableEffectType::RestoreMana)
        amount += std::max(effect.value, 0.0f);
    }
    if (!(amount > 0.0f)) continue;
    if (!ConsumableUseService::CanUse(data.get(), target.get(), reason)) continue;
    const bool better = !found || amount < choice.restoreAmount ||
                        (eng::Mathf::Approximately(amount, choice.restoreAmount) &&
                         data->price < choice.data->price);
    if (better) {
      choice = {BagInventoryData, entry, data, amount};
      found = true;
    }
  }
  return found;
}

bool InventoryManager::HasAllowedManaConsumableInBag(
    const std::vector<std::string>& allowedItemIds,
    const std::shared_ptr<CharacterRuntime>& target) const {
  ManaChoice choice;
  return FindBestManaConsumable(allowedItemIds, target, choice);
}

bool InventoryManager::TryConsumeBestAllowedManaConsumableInBag(
    const std::vector<std::string>& allowedItemIds, const std::shared_ptr<CharacterRuntime>& target,
    float& restoredMana, std::string& consumedItemId) {
  restoredMana = 0.0f;
  consumedItemId.clear();
  ManaChoice choice;
  if (!FindBestManaConsumable(allowedItemIds, target, choice)) return false;
  std::string summary;
  std::string reason;
  const auto* data = static_cast<const ConsumableItemData*>(choice.data.get());
  if (!ConsumableUseService::TryUse(data, target.get(), summary, reason)) return false;
  TakePieces(*choice.grid, choice.entry, 1);
  restoredMana = choice.restoreAmount;
  consumedItemId = choice.data->itemID;
  RebuildBagView();
  return true;
}

// ---------------------------------------------------------------- collecting

bool InventoryManager::TryCollectFromWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime,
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
  for (const Grid& page : MaterialPagesFor(*data)) {
    if (!page) continue;
    if (auto entry = FindEntry(*page, itemRuntime.get())) {
      foundPage = page;
      foundEntry = std::move(entry);
      break;
    }
  }
  if (!foundEntry) {
    reason = "Selected item is not in warehouse.";
    return false;
  }
  if (!collection->TryCollect(data.get(), reason)) return false;
  // The collection's own change event has run; the entry may have moved pages meanwhile.
  const auto still = FindEntry(*foundPage, itemRuntime.get());
  if (!still) {
    std::string ignored;
    collection->TryCancelCollection(data->itemID, ignored);
    reason = "Failed to consume selected item from warehouse.";
    return false;
  }
  TakePieces(*foundPage, still, 1);
  OnWarehouseChanged.Raise();
  ShowIfCurrentType(data->itemType);
  return true;
}

bool InventoryManager::TryCollectFromWarehouse(std::string_view itemID, std::string& reason) {
  reason.clear();
  CollectionBuffService* collection = CollectionBuffService::Instance();
  if (!collection) {
    reason = "CollectionBuffService is missing.";
    return false;
  }
  std::shared_ptr<ItemData> found;
  if (!TryFindItemById(itemID, found)) {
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
  if (!TryConsumeMaterialWarehouseItem(found, 1)) {
    reason = "Failed to consume item from warehouse.";
    return false;
  }
  if (collection->TryCollect(data.get(), reason)) {
    ShowIfCurrentType(data->itemType);
    return true;
  }
  // Put the piece back; if even that fails the loss is at least reported.
  if (!StoreInWarehouse(CreateRuntimeForDrop(found), true)) {
    eng::Log::Error("[InventoryManager] Could not return a piece of " + data->itemID +
                    " to the warehouse after a refused collection");
  }
  return false;
}

bool InventoryManager::TryCancelCollection(std::string_view itemID, bool returnToWarehouse,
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
  if (!TryFindItemById(itemID, data)) {
    reason = "Item not found.";
    return false;
  }
  if (returnToWarehouse) {
    if (!StoreInWarehouse(CreateRuntimeForDrop(data), true)) {
      reason = "Failed to return item to warehouse.";
      return false;
    }
    if (!collection->TryCancelCollection(itemID, reason)) {
      TryConsumeMaterialWarehouseItem(data, 1);
      return false;
    }
  } else if (!collection->TryCancelCollection(itemID, reason)) {
    return false;
  }
  ShowIfCurrentType(data->itemType);
  return true;
}

}  // namespace game
