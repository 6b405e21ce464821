/*
 * Checks the warehouse side of the inventory: pages per item type, storing, moving to and from the
 * bag, sorting, loading and debug filling. Most tests shrink the pages or pick item sizes so that
 * room runs out at a known point, then compare return values, grid contents and the exact list of
 * events. Page sizes have to be set before the start step, because that step creates the pages.
 * The last two tests cover an inventory without a display and a navigation that outlives its
 * inventory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/game/InventoryStorage/StorageFixture.h"

namespace game::storagetest {
namespace {

class WarehouseTest : public StorageFixture {
 protected:
  // Collects runtimes by address, so two sets are equal only if the very same objects are stored,
  // wherever they lie. Copies with equal data would not pass.
  std::set<const ItemRuntime*> RuntimesOf(ItemType type) {
    std::set<const ItemRuntime*> out;
    for (const auto& page : manager->PagesOf(type)) {
      for (const auto& e : page->Items()) out.insert(e->itemRuntime.get());
    }
    return out;
  }
};

TEST_F(WarehouseTest, StartMakesPagesOfEveryTypeAndShowsTheCurrentOne) {
  manager->InventoryWidth = 5;
  manager->InventoryHeight = 2;
  Step();
  for (ItemType type : InventoryManager::WarehouseTypeOrder) {
    ASSERT_EQ(manager->GetInventoryPageCount(type), 3);
    EXPECT_EQ(manager->PagesOf(type)[0]->Width(), 5);
  }
  // Comparing addresses shows that an unknown type yields the consumable list itself, not a copy
  // of it.
  EXPECT_EQ(&manager->PagesOf(static_cast<ItemType>(42)), &manager->ConsumableInventoryData);
  // All types get their pages in one step, yet the start raises a single warehouse event.
  EXPECT_EQ(Drain(), Events{"warehouse"});
  EXPECT_TRUE(pageView->filterOn);
  EXPECT_EQ(pageView->built.back(), manager->ConsumableInventoryData[0]);

  navigation->SetInventoryType(ItemType::Equipment);
  EXPECT_EQ(pageView->allowed, ItemType::Equipment);
  // An index past the end is clamped: with three pages, 10 becomes 2 and the call still succeeds.
  EXPECT_TRUE(navigation->SetInventoryPage(10));
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 2);
  EXPECT_EQ(pageView->built.back(), manager->EquipmentInventoryData[2]);
  // Moving on from the last page wraps round, here from index 2 to 0.
  navigation->SwitchNextInventory();
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 0);
  // With no pages left there is no index to clamp to, so the request is refused.
  manager->EquipmentInventoryData.clear();
  EXPECT_FALSE(navigation->SetInventoryPage(1));

  ItemType type;
  EXPECT_TRUE(manager->TryGetWarehouseGridType(manager->MaterialInventoryData[1], type));
  EXPECT_EQ(type, ItemType::Material);
  EXPECT_FALSE(manager->TryGetWarehouseGridType(std::make_shared<InventoryGridData>(1, 1), type));
  // A failed lookup still writes the out parameter, resetting it from Material to Consumable.
  // Callers must go by the return value, since Consumable is also a valid answer.
  EXPECT_EQ(type, ItemType::Consumable);
  // The return value is the new page count per type, 3 + 2 = 5, and types that were not on show
  // grow as well.
  EXPECT_EQ(manager->AddWarehousePages(2), 5);
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::QuestItem), 5);
}

// Three pages of one cell hold exactly three potions. The fourth is refused, with no event and no
// new page.
TEST_F(WarehouseTest, StoringNeverAddsAPage) {
  manager->InventoryWidth = 1;
  manager->InventoryHeight = 1;
  Begin();
  auto d = Def("potion", ItemType::Consumable);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager->TryStoreInWarehouse(Runtime(d)));
  EXPECT_EQ(Drain(), (Events{"warehouse", "warehouse", "warehouse"}));
  EXPECT_FALSE(manager->TryStoreInWarehouse(Runtime(d)));
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Consumable), 3);
  EXPECT_TRUE(Drain().empty());
  // A type outside the known ones goes to the consumable pages.
  auto odd = Def("odd", static_cast<ItemType>(9));
  // Frees the only cell that can take another item, so the next store succeeds only if it looks
  // through the consumable pages up to the last.
  manager->ConsumableInventoryData[2]->RemoveItemData(
      manager->ConsumableInventoryData[2]->Items()[0]);
  EXPECT_TRUE(manager->TryStoreInWarehouse(Runtime(odd)));
  EXPECT_EQ(manager->ConsumableInventoryData[2]->Items()[0]->itemRuntime->Data(), odd);
}

TEST_F(WarehouseTest, MovesKeepRotationAndRefuseWithoutRoom) {
  Begin();
  auto wide = Def("wide", ItemType::Material, 2, 1);
  auto runtime = Runtime(wide);
  // Turned, the 2 x 1 item is one cell wide and two high. After the move it must cover (0, 0) and
  // (0, 1) and leave (1, 0) empty.
  runtime->SetRotated(true);
  ASSERT_TRUE(manager->TryStoreInBag(runtime));
  Drain();
  ASSERT_TRUE(manager->TryMoveBagItemToWarehouse(runtime));
  EXPECT_EQ(Drain(), (Events{"bag", "warehouse"}));
  const auto& page = *manager->MaterialInventoryData[0];
  ASSERT_EQ(page.Items().size(), 1u);
  EXPECT_TRUE(page.Items()[0]->rotated);
  EXPECT_EQ(page.ItemSlot(0, 1)->itemRuntime, runtime);
  EXPECT_EQ(page.ItemSlot(1, 0), nullptr);
  EXPECT_TRUE(manager->BagInventoryData->Items().empty());
  EXPECT_FALSE(manager->TryMoveBagItemToWarehouse(runtime));  // no longer in the bag

  // Back to the bag, from the page that holds it.
  EXPECT_FALSE(manager->TryMoveWarehouseItemToBag(manager->MaterialInventoryData[1], runtime));
  EXPECT_FALSE(manager->TryMoveWarehouseItemToBag(manager->BagInventoryData, runtime));
  ASSERT_TRUE(manager->TryMoveWarehouseItemToBag(manager->MaterialInventoryData[0], runtime));
  // Moves in both directions raise the bag event first and the warehouse event second.
  EXPECT_EQ(Drain(), (Events{"bag", "warehouse"}));
  EXPECT_TRUE(manager->MaterialInventoryData[0]->Items().empty());

  // No room in the warehouse: the bag keeps it.
  auto big = Def("big", ItemType::Material, 9, 9);
  auto bigRuntime = Runtime(big);
  // Assigning the grid directly raises no event. The 9 x 9 item fills this bag completely, which
  // also sets up the later check that the bag has no room for a single cell.
  manager->BagInventoryData = std::make_shared<InventoryGridData>(9, 9);
  ASSERT_TRUE(manager->BagInventoryData->TryAddItem(bigRuntime));
  EXPECT_FALSE(manager->TryMoveBagItemToWarehouse(bigRuntime));
  EXPECT_EQ(manager->BagInventoryData->Items().size(), 1u);
  EXPECT_TRUE(Drain().empty());

  // No room in the bag: the page keeps it.
  auto fill = Runtime(Def("fill", ItemType::Material, 9, 9));
  auto pageItem = Runtime(Def("small", ItemType::Material));
  ASSERT_TRUE(manager->TryStoreInWarehouse(pageItem));
  Drain();
  // This overload takes no source page. The refusal comes from the full bag, as the item does lie
  // on a material page.
  EXPECT_FALSE(manager->TryMoveWarehouseItemToBag(pageItem));
  EXPECT_EQ(manager->MaterialInventoryData[0]->Items().size(), 1u);
  EXPECT_TRUE(Drain().empty());
  (void)fill;
}

// Four potions meet three free cells. Walking from the end stores indices 3, 2 and 1 and fails on
// index 0. Going backwards also means that removing an entry does not shift the ones still to be
// visited.
TEST_F(WarehouseTest, StoreAllWalksTheBagBackwardsWithoutABagEvent) {
  manager->InventoryWidth = 1;
  manager->InventoryHeight = 1;
  Begin();
  auto d = Def("potion", ItemType::Consumable);
  std::vector<std::shared_ptr<ItemRuntime>> bagItems;
  for (int i = 0; i < 4; ++i) {
    bagItems.push_back(Runtime(d));
    ASSERT_TRUE(manager->TryStoreInBag(bagItems.back()));
  }
  Drain();
  int failed = -1;
  // The return value counts what was stored and the out parameter counts what was not, so 3 and 1
  // add up to the four items in the bag.
  EXPECT_EQ(manager->TryStoreAllBagItemsToWarehouse(failed), 3);
  EXPECT_EQ(failed, 1);
  // There is one warehouse event per stored item and none for the bag, although the bag lost three
  // items.
  EXPECT_EQ(Drain(), (Events{"warehouse", "warehouse", "warehouse"}));
  ASSERT_EQ(manager->BagInventoryData->Items().size(), 1u);
  EXPECT_EQ(manager->BagInventoryData->Items()[0]->itemRuntime, bagItems[0]);  // the first stays

  // A full warehouse: nothing stored, every item a failure, the bag unchanged.
  EXPECT_EQ(manager->TryStoreAllBagItemsToWarehouse(failed), 0);
  // The count is written anew on each call: it is 1 for the one remaining item, not 2 summed over
  // both calls.
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(Drain().empty());
}

// Higher rarity comes first, then sub type with Weapon ahead of Helmet, then the id. Folded to
// upper case, "AAB" comes before "A_B" because 'A' is 65 and '_' is 95. Unfolded, 'a' is 97 and
// the two would swap.
TEST_F(WarehouseTest, SortOrdersByRaritySubTypeAndUpperFoldedId) {
  Begin();
  auto rareSword = Def("sword", ItemType::Equipment, 1, 1, Rarity::Rare, ItemSubType::Weapon);
  auto legHelmet =
      Def("helmet_l", ItemType::Equipment, 1, 1, Rarity::Legendary, ItemSubType::Helmet);
  auto rareHelmet = Def("helmet", ItemType::Equipment, 1, 1, Rarity::Rare, ItemSubType::Helmet);
  auto underscore = Def("a_b", ItemType::Equipment, 1, 1, Rarity::Common, ItemSubType::Belt);
  auto letters = Def("aab", ItemType::Equipment, 1, 1, Rarity::Common, ItemSubType::Belt);
  // The items are stored in an order that differs from the sorted one, so leaving them alone would
  // fail the test.
  for (const auto& d : {underscore, rareHelmet, letters, rareSword, legHelmet}) {
    ASSERT_TRUE(manager->TryStoreInWarehouse(Runtime(d)));
  }
  Drain();
  EXPECT_EQ(manager->SortWarehouse(ItemType::Equipment), 5);
  EXPECT_EQ(Drain(), Events{"warehouse"});
  std::vector<std::string> order;
  for (const auto& e : manager->EquipmentInventoryData[0]->Items()) {
    order.push_back(e->itemRuntime->Data()->itemID);
  }
  // '_' sorts after letters once folded to upper case.
  EXPECT_EQ(order, (std::vector<std::string>{"helmet_l", "sword", "helmet", "aab", "a_b"}));
  // Sorted items are laid out along the row, so the second one lands at (1, 0).
  EXPECT_EQ(manager->EquipmentInventoryData[0]->ItemSlot(1, 0)->itemRuntime->Data(), rareSword);
}

TEST_F(WarehouseTest, SortPacksOntoTheFirstPagesAndKeepsPageObjects) {
  Begin();
  navigation->SetInventoryType(ItemType::Material);
  ASSERT_TRUE(navigation->SetInventoryPage(2));
  // Copies the list of pointers, not the grids. Comparing it later proves that the sort refilled
  // the existing pages instead of replacing them.
  auto pagesBefore = manager->MaterialInventoryData;
  auto d = Def("ore", ItemType::Material, 2, 1);
  std::vector<std::shared_ptr<ItemRuntime>> runtimes;
  for (int i = 0; i < 3; ++i) {
    // Counts 2, 3 and 4 and one turned item make each runtime distinguishable, so a lost count or
    // rotation shows up after the sort.
    runtimes.push_back(Runtime(d, i + 2));
    runtimes.back()->SetRotated(i == 1);
    Place(*pagesBefore[static_cast<size_t>(i)], runtimes.back(), 3, 2);
  }
  Drain();
  EXPECT_EQ(manager->SortWarehouse(ItemType::Material), 3);
  EXPECT_EQ(manager->MaterialInventoryData, pagesBefore);  // same page objects
  EXPECT_EQ(pagesBefore[0]->Items().size(), 3u);
  EXPECT_TRUE(pagesBefore[1]->Items().empty());
  EXPECT_TRUE(pagesBefore[2]->Items().empty());
  // The sort leaves the player on page 2 even though that page is now empty, and the view is given
  // that page again.
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 2);
  EXPECT_EQ(pageView->built.back(), pagesBefore[2]);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(runtimes[i]->Count(), static_cast<int>(i) + 2);
    EXPECT_EQ(runtimes[i]->Rotated(), i == 1);
  }
  EXPECT_EQ(Drain(), Events{"warehouse"});
  // Nothing to sort: no event.
  EXPECT_EQ(manager->SortWarehouse(ItemType::QuestItem), 0);
  EXPECT_TRUE(Drain().empty());
}

// Leaves no spare cell: four squares, sixteen dots and eight bars take 16 cells each, 48 in all,
// which is exactly three 4 x 4 pages. The 28 items must come out as the same objects.
TEST_F(WarehouseTest, SortingAFullWarehouseKeepsEveryItem) {
  manager->InventoryWidth = 4;
  manager->InventoryHeight = 4;
  Begin();
  auto& pages = manager->MiscellaneousInventoryData;
  auto square = Def("square", ItemType::Miscellaneous, 2, 2, Rarity::Rare);
  auto dot = Def("dot", ItemType::Miscellaneous, 1, 1);
  auto bar = Def("bar", ItemType::Miscellaneous, 1, 2, Rarity::Epic);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(pages[0]->TryAddItem(Runtime(square)));
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(pages[1]->TryAddItem(Runtime(dot, 1 + i % 3)));
  for (int i = 0; i < 8; ++i) {
    auto r = Runtime(bar);
    // Half of the bars lie flat and half stand upright, so the sort has to pack both shapes.
    r->SetRotated(i % 2 == 0);
    ASSERT_TRUE(pages[2]->TryAddItem(r));
  }
  const auto before = RuntimesOf(ItemType::Miscellaneous);
  EXPECT_EQ(manager->SortWarehouse(ItemType::Miscellaneous), 28);
  EXPECT_EQ(RuntimesOf(ItemType::Miscellaneous), before);
  // Epic bars first, then the rare squares, then the dots.
  EXPECT_EQ(pages[0]->ItemSlot(0, 0)->itemRuntime->Data(), bar);
  EXPECT_EQ(pages.back()->ItemSlot(3, 3)->itemRuntime->Data(), dot);
  EXPECT_GE(pages.size(), 3u);
  for (const auto& page : pages) EXPECT_TRUE(GridInvariantHolds(*page));
}

// The first page is swapped for a 2 x 2 grid that cannot take the 3 x 3 crate. The failed sort
// returns 0, logs the item's id and raises no event, and both items keep their cells.
TEST_F(WarehouseTest, ASortThatCannotPlaceAnItemChangesNothing) {
  Begin();
  auto& pages = manager->QuestItemInventoryData;
  pages[0] = std::make_shared<InventoryGridData>(2, 2);
  auto small = Runtime(Def("note", ItemType::QuestItem));
  auto large = Runtime(Def("crate", ItemType::QuestItem, 3, 3));
  ASSERT_TRUE(pages[0]->TryAddItem(small));
  Place(*pages[1], large, 1, 1);
  // This copy detects replaced pages only. The slot checks further down are what show that the
  // contents did not move.
  const auto before = pages;
  Drain();
  EXPECT_EQ(manager->SortWarehouse(ItemType::QuestItem), 0);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[InventoryManager] SortWarehouse failed to place item: crate"));
  EXPECT_EQ(pages, before);
  EXPECT_EQ(pages[1]->ItemSlot(1, 1)->itemRuntime, large);
  EXPECT_EQ(pages[0]->ItemSlot(0, 0)->itemRuntime, small);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WarehouseTest, LoadInstallsTheGivenGridsAndPadsThePages) {
  Begin();
  navigation->SetInventoryType(ItemType::Equipment);
  navigation->SetInventoryPage(2);
  auto savedBag = std::make_shared<InventoryGridData>(7, 7);
  InventoryManager::GridList equipment;
  for (int i = 0; i < 5; ++i) equipment.push_back(std::make_shared<InventoryGridData>(8, 6));
  Drain();
  // The bag comes first, then one list per type. Empty lists are padded to three pages, while the
  // five equipment pages are kept. The page index goes back to 0 from 2.
  manager->LoadInventoryState(savedBag, {}, equipment, {}, {}, {}, {});
  EXPECT_EQ(manager->BagInventoryData, savedBag);
  EXPECT_EQ(manager->EquipmentInventoryData, equipment);  // extra pages kept
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Consumable), 3);
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 0);
  EXPECT_EQ(Drain(), (Events{"bag", "warehouse"}));
  EXPECT_EQ(bagView->built.back(), savedBag);

  manager->BagInventoryWidth = 3;
  manager->BagInventoryHeight = 2;
  // Without a saved bag a new one is made from the configured bag size, here 3 x 2, so the manager
  // is not left with a null grid.
  manager->LoadInventoryState(nullptr, {}, {}, {}, {}, {}, {});
  ASSERT_NE(manager->BagInventoryData, nullptr);
  EXPECT_EQ(manager->BagInventoryData->Width(), 3);
  EXPECT_EQ(manager->BagInventoryData->Height(), 2);
}

// The potion fits at once. The 20 x 20 boulder fits on no page, so the fill adds 64 pages to the
// initial 3, reaching 67, then counts the boulder as failed and stops. Without that limit it would
// add pages forever.
TEST_F(WarehouseTest, DebugFillAddsPagesButGivesUpOnAnItemThatNeverFits) {
  Begin();
  Def("potion", ItemType::Consumable);
  Def("boulder", ItemType::Material, 20, 20);
  int failed = -1;
  EXPECT_EQ(InventoryDebugFill::DebugAddAllItemsToWarehouse(*manager, 0, failed), 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(manager->IventoryCount, 3 + 64);
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Material), 67);
  EXPECT_EQ(manager->Queries().GetItemCount(manager->ItemList[0]), 1);
}

// The rows run in order on one manager and build on each other. The sort row, for example, needs
// the potion stored by the row before it, since sorting an empty type raises no event.
TEST_F(WarehouseTest, EventsOfEachOperation) {
  Begin();
  auto d = Def("potion", ItemType::Consumable);
  const struct {
    const char* name;
    std::function<void()> op;
    Events expected;
  } cases[] = {
      {"refresh bag", [&] { manager->RefreshBagCapacity(); }, {"bag"}},
      {"refresh warehouse", [&] { manager->RefreshWarehouseCapacity(); }, {"warehouse"}},
      {"clear bag", [&] { manager->ClearBagInventory(); }, {"bag"}},
      {"store in bag", [&] { manager->TryStoreInBag(Runtime(d)); }, {"bag"}},
      {"store in warehouse", [&] { manager->TryStoreInWarehouse(Runtime(d)); }, {"warehouse"}},
      {"sort", [&] { manager->SortWarehouse(ItemType::Consumable); }, {"warehouse"}},
      {"add pages", [&] { manager->AddWarehousePages(1); }, {"warehouse"}},
      {"add no pages", [&] { manager->AddWarehousePages(0); }, {}},
      {"page switch", [&] { navigation->SwitchNextInventory(); }, {}},
      {"test bag fill", [&] { InventoryDebugFill::InitTestBagInventory(*manager); }, {"bag"}},
      {"test warehouse fill", [&] { InventoryDebugFill::InitTestInventory(*manager); }, {}},
  };
  for (const auto& c : cases) {
    Drain();
    c.op();
    EXPECT_EQ(Drain(), c.expected) << c.name;
  }
}

// The inventory keeps no view state of its own: without a display every operation changes the
// grids and raises its events as before, and nothing is drawn.
TEST_F(WarehouseTest, WithoutADisplayOperationsKeepTheirEventsAndDrawNothing) {
  // Dropped before the start step, so even the first page is not drawn and both views can be
  // expected to stay empty to the end.
  manager->display.reset();
  Begin();
  auto d = Def("potion", ItemType::Consumable);
  auto held = Runtime(d);
  // The rows form a chain: held goes to the bag, to the warehouse and back, so each move needs the
  // one before it. The sort then finds exactly one item, the separate runtime stored just before,
  // and returns 1.
  const struct {
    const char* name;
    std::function<bool()> op;
    Events expected;
  } cases[] = {
      {"store in bag", [&] { return manager->TryStoreInBag(held); }, {"bag"}},
      {"bag to warehouse",
       [&] { return manager->TryMoveBagItemToWarehouse(held); },
       {"bag", "warehouse"}},
      {"warehouse to bag",
       [&] {
         return manager->TryMoveWarehouseItemToBag(manager->ConsumableInventoryData[0], held);
       },
       {"bag", "warehouse"}},
      {"store in warehouse",
       [&] { return manager->TryStoreInWarehouse(Runtime(d)); },
       {"warehouse"}},
      {"sort", [&] { return manager->SortWarehouse(ItemType::Consumable) == 1; }, {"warehouse"}},
      {"clear bag",
       [&] {
         manager->ClearBagInventory();
         return manager->BagInventoryData->Items().empty();
       },
       {"bag"}},
      {"load",
       [&] {
         manager->LoadInventoryState(nullptr, {}, {}, {}, {}, {}, {});
         return manager->GetInventoryPageCount(ItemType::Consumable) == 3;
       },
       {"bag", "warehouse"}},
  };
  for (const auto& c : cases) {
    Drain();
    EXPECT_TRUE(c.op()) << c.name;
    EXPECT_EQ(Drain(), c.expected) << c.name;
  }
  EXPECT_TRUE(pageView->built.empty());
  EXPECT_TRUE(bagView->built.empty());
}

// A navigation whose inventory is gone keeps its place, refuses pages, sorts and draws nothing.
TEST_F(WarehouseTest, ANavigationWhoseInventoryIsGoneRefusesPagesAndDrawsNothing) {
  Begin();
  navigation->SetInventoryType(ItemType::Material);
  ASSERT_TRUE(navigation->SetInventoryPage(1));
  // The views have already been drawn to, so the test compares against these counts instead of
  // expecting empty lists.
  const size_t pagesDrawn = pageView->built.size();
  const size_t bagsDrawn = bagView->built.size();
  GetScene().DestroyImmediate(manager->GetGameObject());
  // Clears the fixture's pointer to the destroyed component, which makes TearDown skip its grid
  // check.
  manager = nullptr;
  EXPECT_FALSE(navigation->SetInventoryPage(2));
  // With no inventory to ask for a page count, the switch does nothing and the index stays at 1.
  navigation->SwitchNextInventory();
  EXPECT_EQ(navigation->GetCurrentInventoryPageIndex(), 1);
  EXPECT_EQ(navigation->SortWarehouseByCurrentType(), 0);
  navigation->ShowInventoryItems();
  navigation->RebuildBagView();
  EXPECT_EQ(pageView->built.size(), pagesDrawn);
  EXPECT_EQ(bagView->built.size(), bagsDrawn);
}

}  // namespace
}  // namespace game::storagetest
