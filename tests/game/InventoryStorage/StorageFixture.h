/*
 * Builds a small scene around a real inventory manager so that storage tests can act on grids and
 * read back the effects. SetUp attaches a navigation to the manager, gives it two views that
 * record calls, and appends a word to a shared event log whenever the bag or the warehouse
 * changes. A test usually calls Begin, creates definitions and runtimes with the helpers, acts on
 * the manager, then compares Drain with the expected events. TearDown checks the grids while the
 * manager still exists.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/InventoryDebugFill.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/MaterialItemData.h"
#include "game/UI/Items/InventoryGridView.h"
#include "game/UI/Items/InventoryNavigation.h"
#include "tests/game/Characters/CharacterTestKit.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GridInvariant.h"

namespace game::storagetest {

// Records what the navigation asks of a grid view.
class RecordingGridView : public InventoryGridView {
 public:
  void BuildFromData(const std::shared_ptr<InventoryGridData>& data) override {
    // Keeps the shared pointer itself, so a test can check which grid object was shown last, not
    // just an equal one.
    built.push_back(data);
  }
  void SetTypeFilter(bool enabled, ItemType allowedType) override {
    filterOn = enabled;
    allowed = allowedType;
  }
  std::vector<std::shared_ptr<InventoryGridData>> built;
  bool filterOn = false;
  ItemType allowed = ItemType::Consumable;
};

// A manager with its navigation, two recording views and an event log; the grid invariant and the
// "no runtime in two entries" rule are checked after every test.
class StorageFixture : public EngineFixture {
 protected:
  // The views are assigned before the first step, so the page drawn at start is already recorded
  // in them.
  void SetUp() override {
    manager = &GetScene().CreateObject("Inventory").AddComponent<InventoryManager>();
    pageView = &GetScene().CreateObject("PageView").AddComponent<RecordingGridView>();
    bagView = &GetScene().CreateObject("BagView").AddComponent<RecordingGridView>();
    navigation = InventoryNavigation::Attach(manager);
    navigation->InventoryItemGrid = pageView;
    navigation->BagInventoryItemGrid = bagView;
    manager->OnBagChanged.Add([this] { events.push_back("bag"); });
    manager->OnWarehouseChanged.Add([this] { events.push_back("warehouse"); });
  }

  void TearDown() override {
    // A test that destroys the inventory must set manager to null, or this check would read a dead
    // object. It runs before the base teardown, while the manager is still there.
    if (manager) {
      EXPECT_TRUE(InventoryInvariantHolds(*manager));
    }
    EngineFixture::TearDown();
  }

  // Runs the start step (pages for every type) and forgets its events.
  void Begin() {
    Step();
    // Only the event log is forgotten. The grids recorded by the views during the start step stay
    // in built.
    events.clear();
  }

  template <class T = ItemData>
  std::shared_ptr<T> Def(const std::string& id, ItemType type, int w = 1, int h = 1,
                         Rarity rarity = Rarity::Common, ItemSubType sub = ItemSubType::None) {
    auto d = std::make_shared<T>();
    // One string serves as all three names, so a test can look for it in a sort order or a log
    // message.
    d->id = d->itemID = d->name = id;
    d->itemType = type;
    d->width = w;
    d->height = h;
    d->rarity = rarity;
    d->itemSubType = sub;
    // Registering the definition matters to code that walks ItemList, such as the debug fill,
    // which tries to store every entry.
    manager->ItemList.push_back(d);
    return d;
  }

  std::shared_ptr<ItemRuntime> Runtime(const std::shared_ptr<ItemData>& d, int count = 1) {
    auto r = std::make_shared<ItemRuntime>(d, 1);
    r->SetCount(count);
    return r;
  }

  // Places a runtime at a cell of a grid, with its own rotation.
  static std::shared_ptr<InventoryItemData> Place(InventoryGridData& grid,
                                                  const std::shared_ptr<ItemRuntime>& runtime,
                                                  int x, int y) {
    auto entry = std::make_shared<InventoryItemData>();
    entry->itemRuntime = runtime;
    // The entry copies the rotation at this moment, so call SetRotated on the runtime before
    // placing it.
    entry->rotated = runtime->Rotated();
    EXPECT_TRUE(grid.AddItemData(entry, x, y));
    return entry;
  }

  PlayerManager& Players() {
    if (!players) players = &GetScene().CreateObject("Players").AddComponent<PlayerManager>();
    return *players;
  }
  std::shared_ptr<CharacterRuntime> Own(const std::string& id) {
    auto runtime = testkit::Kit::Runtime(kit.Template(id));
    Players().playerCharacterList.push_back(runtime);
    return runtime;
  }

  // A collection service woken with these records already collected.
  CollectionBuffService& Collection(std::vector<CollectedItemRecord> records = {}) {
    auto& object = GetScene().CreateObject("Collection");
    // The object is inactive while the component is added, so the records and the listener are in
    // place before activation wakes the service. A change raised during waking is therefore logged
    // too.
    object.SetActive(false);
    collection = &object.AddComponent<CollectionBuffService>();
    collection->collectedItems = std::move(records);
    collection->OnCollectionChanged.Add([this] { events.push_back("collection"); });
    object.SetActive(true);
    return *collection;
  }

  std::vector<std::string> Drain() {
    auto out = std::move(events);
    // A moved-from vector has no guaranteed content, so it is cleared before it collects again.
    events.clear();
    return out;
  }

  InventoryManager* manager = nullptr;
  std::shared_ptr<InventoryNavigation> navigation;
  RecordingGridView* pageView = nullptr;
  RecordingGridView* bagView = nullptr;
  PlayerManager* players = nullptr;
  CollectionBuffService* collection = nullptr;
  testkit::Kit kit;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace game::storagetest
