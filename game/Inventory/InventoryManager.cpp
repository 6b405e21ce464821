/*
 * Owns the bag and the warehouse pages kept per item type, sizes both from the roster and
 * collection bonuses, and moves runtimes between them. Service events lead to the capacity
 * refreshes, which resize the bag or add pages. Stores, moves and sorting work on the grids
 * directly, then tell the display, if there is one, before raising the change event. Moves place
 * the item at its target before taking it from its source, so a full target loses nothing. Awake
 * claims the instance before OnEnable and Start bind the services.
 */
#include "game/Inventory/InventoryManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/CollectionBuffService.h"

namespace game {

namespace {

// Ordinal comparison after folding ASCII letters to upper case, so '_' sorts after letters.
unsigned char UpperAscii(char c) {
  // Plain char may be signed; as unsigned, bytes from 128 up sort after ASCII instead of before
  // it.
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Returns -1, 0 or 1. Case differences alone give 0, and a string that is a prefix of the other
// comes first, so "ab" precedes "ABC".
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

std::string ItemIdOf(const InventoryItemData& entry) {
  return entry.itemRuntime && entry.itemRuntime->Data() ? entry.itemRuntime->Data()->itemID
                                                        : std::string();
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
  // Without an instance the reference stays empty, so a later bind can still attach and an unbind
  // in between does nothing.
  if (!service) return;
  (service->*event).Add(owner, handler);
  bound = eng::Ref<Service>(service);
}

}  // namespace

std::vector<InventoryManager::BagLevelLayout> InventoryManager::DefaultBagLevelLayouts() {
  // Each row is level, width, height; the bag grows from 16 cells at level 1 to 48 at level 7.
  return {{1, 4, 4}, {2, 5, 4}, {3, 5, 5}, {4, 6, 5}, {5, 6, 6}, {6, 7, 6}, {7, 8, 6}};
}

// ---------------------------------------------------------------- lifecycle

void InventoryManager::Awake() {
  // An object that fails the claim stops here. OnEnable and Start test Instance() for the same
  // reason, so a duplicate binds no handlers.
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
  // Harmless after OnDisable: the first unbind emptied both references, so there is nothing left
  // to remove.
  UnbindServices();
  ReleaseIfInstance();
}

void InventoryManager::BindServices() {
  // A roster change can only affect the bag level, so it goes straight to the bag refresh. The
  // collection feeds both the bag level and the page counts and therefore gets a handler that
  // refreshes both.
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
  // The output is overwritten even when the lookup fails, so a caller's earlier value is replaced
  // by null.
  itemData = ItemDatabaseSO::FindById(GetAllItemDefinitions(), itemID);
  return itemData != nullptr;
}

// ---------------------------------------------------------------- bag

void InventoryManager::EnsureBagLevelLayouts() {
  if (bagLevelLayouts.empty()) {
    bagLevelLayouts = DefaultBagLevelLayouts();
    return;
  }
  // BagSizeForLevel takes the last row as the highest level, which holds only while the rows are
  // in ascending order.
  std::sort(bagLevelLayouts.begin(), bagLevelLayouts.end(),
            [](const BagLevelLayout& a, const BagLevelLayout& b) { return a.level < b.level; });
}

InventoryManager::BagLevelLayout InventoryManager::BagSizeForLevel(int level) {
  EnsureBagLevelLayouts();
  // A level without a row of its own uses the highest row, not the nearest one: with the default
  // rows, level 9 gets the 8x6 of level 7. The call above guarantees at least one row, which
  // back() needs.
  const BagLevelLayout* row = &bagLevelLayouts.back();
  for (const auto& layout : bagLevelLayouts) {
    if (layout.level == level) {
      row = &layout;
      break;
    }
  }
  // The level returned is that of the row used, which can differ from the one asked for. Sides are
  // raised to at least 1 so that the bag has a cell.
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
  // The value -1 marks a baseline not yet taken. Once set, even to 0, it stays, so the repeated
  // calls from RefreshBagCapacity do not absorb later recruits.
  if (initialOwnedCharacterCount == -1) initialOwnedCharacterCount = OwnedCharacterCount();
}

int InventoryManager::CurrentBagLevel() const {
  // Only characters gained since the baseline raise the level, by at most 4. With a baseline of 2,
  // owning 5 adds 3 and owning 9 adds 4; owning fewer than the baseline adds 0.
  const int recruited =
      std::clamp(OwnedCharacterCount() - std::max(initialOwnedCharacterCount, 0), 0, 4);
  int bonus = 0;
  if (const CollectionBuffService* collection = CollectionBuffService::Instance()) {
    if (const CollectionBuffSnapshot* snapshot = collection->CurrentSnapshot()) {
      bonus = std::max(snapshot->bagLevelBonus, 0);
    }
  }
  // Summed in 64 bits so that large configured values cannot overflow before the cap. Base 1 with
  // 3 recruits and a bonus of 1 gives level 5, or less if maxBagLevel is lower.
  const int64_t level = static_cast<int64_t>(std::max(baseBagLevel, 1)) + recruited + bonus;
  return static_cast<int>(std::clamp<int64_t>(level, 1, std::max(maxBagLevel, 1)));
}

void InventoryManager::EnsureBag() {
  // An existing bag is left alone whatever its size; resizing is the work of RefreshBagCapacity.
  // No event is raised here, since StoreInBag reports the change once the item is in.
  if (BagInventoryData) return;
  const BagLevelLayout size = BagSizeForLevel(CurrentBagLevel());
  BagInventoryWidth = size.width;
  BagInventoryHeight = size.height;
  BagInventoryData = std::make_shared<InventoryGridData>(BagInventoryWidth, BagInventoryHeight);
}

void InventoryManager::RebuildBagView() {
  if (display) display->RebuildBagView();
}

void InventoryManager::RefreshBagCapacity() {
  CaptureInitialOwnedCountIfNeeded();
  const BagLevelLayout size = BagSizeForLevel(CurrentBagLevel());
  // These fields record the size the level calls for. When the items do not fit and the old bag is
  // kept, they differ from the size of the grid itself.
  BagInventoryWidth = size.width;
  BagInventoryHeight = size.height;

  if (!BagInventoryData) {
    BagInventoryData = std::make_shared<InventoryGridData>(size.width, size.height);
  } else if (BagInventoryData->Width() != size.width || BagInventoryData->Height() != size.height) {
    InventoryGridData resized(size.width, size.height);
    std::vector<std::string> unplaced;
    const auto entries = BagInventoryData->Items();
    for (const auto& old : entries) {
      if (!HoldsItem(old)) continue;
      // AddItemData writes the position into the entry it places, so the trial uses new entries.
      // If the resize is given up, the old entries still hold the positions that match the old
      // bag.
      auto entry = std::make_shared<InventoryItemData>();
      entry->itemRuntime = old->itemRuntime;
      entry->count = old->count;
      entry->rotated = old->rotated;
      const int w = entry->Width();
      const int h = entry->Height();
      // An entry stays at its old cell where it can. One that cannot takes the first free spot at
      // once, which may be the old place of a later entry, and that one then has to move too.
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
  // The size is worked out anew, so a bag that was kept at an earlier size because its items did
  // not fit takes the current level's size once it is emptied.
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
  // A move passes false and raises the events itself after the item has left its source, so
  // listeners do not find it in both places.
  if (notify) {
    RebuildBagView();
    OnBagChanged.Raise();
  }
  return true;
}

// ---------------------------------------------------------------- warehouse pages

int InventoryManager::WarehousePageCountFor(ItemType itemType) const {
  int bonus = 0;
  if (const CollectionBuffService* collection = CollectionBuffService::Instance()) {
    bonus = collection->GetWarehousePageBonus(itemType);
  }
  // A negative bonus counts as 0, and the 64-bit sum is capped afterwards. A base of 3 with a
  // bonus of 2 gives 5 pages; a base of 0 without a bonus still gives 1.
  const int64_t count = static_cast<int64_t>(IventoryCount) + std::max(bonus, 0);
  return static_cast<int>(std::clamp<int64_t>(count, 1, kMaxWarehousePages));
}

void InventoryManager::RefreshWarehouseCapacity() {
  for (ItemType type : WarehouseTypeOrder) {
    GridList& pages = PagesOf(type);
    const size_t count = static_cast<size_t>(WarehousePageCountFor(type));
    // Pages are only added. If the bonus shrinks, the surplus pages stay, because dropping them
    // here would drop the items on them.
    while (pages.size() < count) {
      pages.push_back(std::make_shared<InventoryGridData>(InventoryWidth, InventoryHeight));
    }
  }
  ShowCurrentPage();
  OnWarehouseChanged.Raise();
}

void InventoryManager::ShowCurrentPage() {
  if (display) display->ShowInventoryItems();
}

int InventoryManager::GetInventoryPageCount(ItemType itemType) const {
  return static_cast<int>(PagesOf(itemType).size());
}

bool InventoryManager::TryGetWarehouseGridType(const Grid& grid, ItemType& itemType) const {
  // The type is set even on failure, so callers have to go by the return value: Consumable with
  // false means the grid is no warehouse page.
  itemType = ItemType::Consumable;
  if (!grid) return false;
  for (ItemType type : WarehouseTypeOrder) {
    const GridList& pages = PagesOf(type);
    // Compares grid pointers, not contents, so an equal copy of a page is not recognised.
    if (std::find(pages.begin(), pages.end(), grid) != pages.end()) {
      itemType = type;
      return true;
    }
  }
  return false;
}

int InventoryManager::AddWarehousePages(int additionalPageCount) {
  if (additionalPageCount > 0) {
    // Adding in double and saturating keeps a huge request from overflowing the int. The returned
    // base is not held to kMaxWarehousePages, so it can exceed the number of pages that exist;
    // GetInventoryPageCount gives the actual number.
    IventoryCount =
        eng::Mathf::SaturatingToInt(static_cast<double>(IventoryCount) + additionalPageCount);
    RefreshWarehouseCapacity();
  }
  return IventoryCount;
}

InventoryManager::GridList& InventoryManager::MaterialPagesFor(const ItemData& data) {
  // Every type other than BuildingMaterial maps to the Material pages, so the result is not
  // necessarily the list for the item's own type.
  return PagesOf(data.itemType == ItemType::BuildingMaterial ? ItemType::BuildingMaterial
                                                             : ItemType::Material);
}

const InventoryManager::GridList& InventoryManager::MaterialPagesFor(const ItemData& data) const {
  return const_cast<InventoryManager*>(this)->MaterialPagesFor(data);
}

void InventoryManager::ShowIfCurrentType(ItemType itemType) {
  if (display) display->ShowIfCurrentType(itemType);
}

// ---------------------------------------------------------------- storing and moving

bool InventoryManager::TryStoreInWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  return StoreInWarehouse(itemRuntime, true);
}

bool InventoryManager::StoreInWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime,
                                        bool notify) {
  if (!itemRuntime || !itemRuntime->Data()) return false;
  const ItemType type = itemRuntime->Data()->itemType;
  // Takes the first page with room and skips null pages. No page is added when all are full; the
  // call returns false and the item stays with the caller.
  for (const Grid& page : PagesOf(type)) {
    if (!page || !page->TryAddItem(itemRuntime)) continue;
    // The view is refreshed even when notify is false; that flag holds back only the event.
    ShowIfCurrentType(type);
    if (notify) OnWarehouseChanged.Raise();
    return true;
  }
  return false;
}

std::shared_ptr<InventoryItemData> InventoryManager::FindEntry(const InventoryGridData& grid,
                                                               const ItemRuntime* runtime) {
  for (const auto& entry : grid.Items()) {
    // Matches the runtime object itself rather than the item ID, so two stacks of the same item
    // are told apart.
    if (entry && entry->itemRuntime.get() == runtime) return entry;
  }
  return nullptr;
}

bool InventoryManager::TryMoveBagItemToWarehouse(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  if (!itemRuntime || !itemRuntime->Data() || !BagInventoryData) return false;
  const auto entry = FindEntry(*BagInventoryData, itemRuntime.get());
  if (!entry) return false;
  // Storing comes first because it can fail, and the bag is still untouched then. For a moment
  // both grids list the runtime, which ends with the removal below, before the events go out.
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
  // The type itself is not used; the call proves that the source is a warehouse page. Passing the
  // bag as the source would otherwise place the runtime in it a second time.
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
  // Searches only the material or building material pages. For a runtime lying on pages of another
  // type, callers need the overload that takes the source grid.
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
  // Works on a copy because RemoveItemData erases from the live list during the loop. Items that
  // find no room stay in the bag: of five items with room for three, the call returns 3 and sets
  // failedCount to 2. Entries that fail HoldsItem count as neither.
  const auto entries = BagInventoryData->Items();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!HoldsItem(*it)) continue;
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

  // Holds what is needed to rebuild an entry. New entries are made for packing, so the old ones,
  // and the pages listing them, are left alone until the result is known to be complete.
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
      if (!HoldsItem(entry)) continue;
      collected.push_back({entry->itemRuntime, entry->itemRuntime->Data().get(), entry->rotated,
                           entry->PieceCount()});
    }
  }
  if (collected.empty()) return 0;

  // Higher rarity comes first, then lower subtype value, item ID, larger area and name. Each key
  // decides only when it differs, which keeps the ordering consistent as std::sort requires.
  // Entries equal in all five may end up in either order.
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

  // The first page sets the size for the whole list; a page that had another size is refilled at
  // this one.
  const int pageWidth = pages.front() ? pages.front()->Width() : InventoryWidth;
  const int pageHeight = pages.front() ? pages.front()->Height() : InventoryHeight;
  const int64_t pageCells = static_cast<int64_t>(pageWidth) * pageHeight;

  // Packed into fresh grids first, so a failure leaves the pages as they were.
  std::vector<InventoryGridData> packed;
  // Runs parallel to packed, so both must grow together. It lets full or nearly full pages be
  // skipped without scanning their cells: a 4x4 page starts at 16 and has 10 left after a 2x3
  // item.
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
    // Each item goes to the earliest page that takes it, so a small item late in the order may
    // fill a gap on an earlier page.
    for (size_t i = firstOpen; i < packed.size() && !placed; ++i) {
      // Enough free cells does not mean a fitting shape: four scattered cells cannot take a 2x2
      // item, so FindSpace still decides.
      if (freeCells[i] < area) continue;
      if (const auto spot = packed[i].FindSpace(w, h)) {
        placed = packed[i].AddItemData(entry, spot->x, spot->y);
        if (placed) freeCells[i] -= area;
      }
    }
    if (!placed) {
      InventoryGridData page(pageWidth, pageHeight);
      // An entry without a footprint finds a spot here but is refused by AddItemData, so it too
      // ends up in unplaced and stops the sort.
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

  // Packing may need more pages than the capacity grants, and then all of them are kept. Otherwise
  // empty pages fill up to the capacity: with six old pages, two packed and a capacity of four,
  // the list ends with four.
  const size_t target =
      std::max(packed.size(), static_cast<size_t>(WarehousePageCountFor(itemType)));
  // Built beside the old list because the loop still reads pages[i] to reuse its grid objects; the
  // lists are swapped over only at the end.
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

  if (display) display->PagesRepacked(itemType);
  OnWarehouseChanged.Raise();
  // Counts entries, not pieces: a stack of 20 adds 1.
  return static_cast<int>(collected.size());
}

// ---------------------------------------------------------------- loading

void InventoryManager::LoadInventoryState(Grid bagData, GridList consumablePages,
                                          GridList equipmentPages, GridList materialPages,
                                          GridList buildingMaterialPages, GridList questItemPages,
                                          GridList miscellaneousPages) {
  // A loaded bag keeps the size it came with. Without one, an empty bag is made from the last
  // known size, at least 1x1. Unlike a resize, this puts a new grid object in place, so holders of
  // the old one have to fetch it again.
  BagInventoryData = bagData ? std::move(bagData)
                             : std::make_shared<InventoryGridData>(std::max(BagInventoryWidth, 1),
                                                                   std::max(BagInventoryHeight, 1));
  PagesOf(ItemType::Consumable) = std::move(consumablePages);
  PagesOf(ItemType::Equipment) = std::move(equipmentPages);
  PagesOf(ItemType::Material) = std::move(materialPages);
  PagesOf(ItemType::BuildingMaterial) = std::move(buildingMaterialPages);
  PagesOf(ItemType::QuestItem) = std::move(questItemPages);
  PagesOf(ItemType::Miscellaneous) = std::move(miscellaneousPages);
  // Told before the refresh below asks for the current page, so the display can go back to the
  // first page of the new lists.
  if (display) display->PagesReplaced();
  RebuildBagView();
  OnBagChanged.Raise();
  // Comes last because it tops up the loaded lists: a save with two pages of a type whose capacity
  // is four gets two empty ones. It also raises the warehouse event for the load.
  RefreshWarehouseCapacity();
}

// ---------------------------------------------------------------- creation

std::shared_ptr<ItemRuntime> InventoryManager::CreateRuntimeFromDefinition(
    const std::shared_ptr<ItemData>& itemData, bool rollEquipmentAffixes) const {
  // The class of the definition decides, not its itemType field, since EquipItemRuntime needs an
  // EquipmentData.
  if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(itemData)) {
    auto runtime = std::make_shared<EquipItemRuntime>(std::move(equipment), 1);
    // Without the request or without a pool, the equipment is returned with no affixes rolled
    // here.
    if (rollEquipmentAffixes && affixPool) runtime->RollAffixes(affixPool.get(), true);
    return runtime;
  }
  return std::make_shared<ItemRuntime>(itemData, 1);
}

}  // namespace game
