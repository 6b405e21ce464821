/*
 * Drives the bag through RefreshBagCapacity and checks the size it picks, what happens to stored
 * items and which events come out. A bag level is worked out from the base level, the characters
 * recruited since the first refresh and the collection bonus, and a layout row turns that level
 * into a width and height. The fixture supplies the manager, roster, optional collection service
 * and an event record. Drain empties that record, so tests call it before the step whose events
 * they check.
 */
#include <gtest/gtest.h>

#include "tests/game/InventoryStorage/StorageFixture.h"

namespace game::storagetest {
namespace {

using Layout = InventoryManager::BagLevelLayout;

class BagTest : public StorageFixture {};

// The rows fit level = 1 + recruits (counting at most 4) + bonus, held at 7. Six recruits give 1 +
// 4 = 5, adding bonus 2 gives 7, and a bonus of 9 alone would give 10 but stops at 7.
TEST_F(BagTest, LevelFollowsRecruitsAndCollectionBonus) {
  const struct {
    int recruits;
    int bagBonus;
    int level;
    int width;
    int height;
  } cases[] = {{0, 0, 1, 4, 4}, {2, 0, 3, 5, 5}, {6, 0, 5, 6, 6}, {6, 2, 7, 8, 6}, {0, 9, 7, 8, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.recruits << " recruits, bonus " << c.bagBonus);
    // All rows share one manager, so the baseline from the previous row has to go. With -1 in
    // place, the next refresh captures the roster size again, and just the characters added after
    // it count as recruits.
    manager->initialOwnedCharacterCount = -1;
    Players().playerCharacterList.clear();
    for (int i = 0; i < 3; ++i) Own("start" + std::to_string(i));
    manager->RefreshBagCapacity();  // captures 3
    for (int i = 0; i < c.recruits; ++i) Own("recruit" + std::to_string(i));
    if (c.bagBonus > 0) {
      auto m = Def<BuildingMaterialItemData>("bag_bonus" + std::to_string(c.bagBonus),
                                             ItemType::BuildingMaterial);
      m->isCollectible = true;
      m->collectibleEffects = {{CollectibleEffectType::BagLevelBonus, c.bagBonus, 0.0f}};
      // The service is made by the first row with a bonus and kept for later rows, which is why
      // collected records are cancelled at the end of the loop body.
      if (!collection) Collection();
      std::string reason;
      ASSERT_TRUE(collection->TryCollect(m.get(), reason)) << reason;
    }
    manager->RefreshBagCapacity();
    EXPECT_EQ(manager->CurrentBagLevel(), c.level);
    EXPECT_EQ(manager->BagInventoryWidth, c.width);
    EXPECT_EQ(manager->BagInventoryHeight, c.height);
    ASSERT_NE(manager->BagInventoryData, nullptr);
    EXPECT_EQ(manager->BagInventoryData->Width(), c.width);
    // Without this, the bonus of 2 from the fourth row would still be counted when the fifth row
    // collects its own.
    if (collection) {
      for (const auto& r : collection->CaptureCollectedRecords()) {
        std::string reason;
        collection->TryCancelCollection(r.itemId, reason);
      }
    }
  }
}

// Level 2 has no row here. The result is the 7 x 7 of level 3, although the 3 x 3 of level 1
// stands last in the list, so "last" goes by level and not by position.
TEST_F(BagTest, LayoutLookupTakesTheLastRowWhenALevelIsMissing) {
  manager->bagLevelLayouts = {{3, 7, 7}, {1, 3, 3}};
  manager->baseBagLevel = 2;
  manager->RefreshBagCapacity();
  EXPECT_EQ(manager->BagInventoryWidth, 7);
  EXPECT_EQ(manager->BagInventoryHeight, 7);

  // An empty list is refilled with seven default rows during the refresh, and level 7 then gives
  // the same 8 x 6 as in the test above.
  manager->bagLevelLayouts.clear();
  manager->baseBagLevel = 7;
  manager->RefreshBagCapacity();
  EXPECT_EQ(manager->bagLevelLayouts.size(), 7u);
  EXPECT_EQ(manager->BagInventoryWidth, 8);
  EXPECT_EQ(manager->BagInventoryHeight, 6);

  // Sizes below one are raised to one, so 0 x -3 becomes a 1 x 1 bag.
  manager->bagLevelLayouts = {{1, 0, -3}};
  manager->baseBagLevel = 1;
  manager->RefreshBagCapacity();
  EXPECT_EQ(manager->BagInventoryWidth, 1);
  EXPECT_EQ(manager->BagInventoryHeight, 1);
}

TEST_F(BagTest, GrowingKeepsPlacesAndTheGridObject) {
  manager->bagLevelLayouts = {{1, 4, 4}, {2, 5, 4}};
  Begin();
  manager->RefreshBagCapacity();
  auto bag = manager->BagInventoryData;
  auto corner = Runtime(Def("corner", ItemType::Material));
  // (3, 3) is the last cell of the 4 x 4 grid, so an item that was packed again from the start
  // would show up somewhere else.
  Place(*bag, corner, 3, 3);
  Drain();

  manager->baseBagLevel = 2;
  manager->RefreshBagCapacity();
  // Other code may hold this pointer, so a resize must change the grid behind it and not swap in a
  // new one.
  EXPECT_EQ(manager->BagInventoryData, bag);  // same object, resized in place
  EXPECT_EQ(bag->Width(), 5);
  ASSERT_EQ(bag->Items().size(), 1u);
  EXPECT_EQ(bag->Items()[0]->itemRuntime, corner);
  EXPECT_EQ(bag->ItemSlot(3, 3)->itemRuntime, corner);
  EXPECT_EQ(Drain(), Events{"bag"});
  // The view is also rebuilt from that same grid, after the resize.
  EXPECT_EQ(bagView->built.back(), bag);
  EXPECT_TRUE(GridInvariantHolds(*bag));
}

// Cell (5, 5) lies outside a 5 x 5 grid, so "far" has to move. "tall" covers (0, 0) and (1, 0) and
// stays, and the search runs along x first, which makes (2, 0) the first free cell.
TEST_F(BagTest, ShrinkingMovesWhatNoLongerFitsToTheFirstFreeSpot) {
  manager->bagLevelLayouts = {{1, 6, 6}, {2, 5, 5}};
  manager->RefreshBagCapacity();
  auto far = Runtime(Def("far", ItemType::Material));
  auto tall = Runtime(Def("tall", ItemType::Material, 1, 2));
  // Rotation has to be set before placing, because the grid entry takes its footprint at that
  // moment.
  tall->SetRotated(true);  // lies as 2 x 1
  Place(*manager->BagInventoryData, tall, 0, 0);
  Place(*manager->BagInventoryData, far, 5, 5);
  manager->baseBagLevel = 2;
  manager->RefreshBagCapacity();
  auto& bag = *manager->BagInventoryData;
  EXPECT_EQ(bag.Width(), 5);
  EXPECT_EQ(bag.ItemSlot(0, 0)->itemRuntime, tall);
  EXPECT_EQ(bag.ItemSlot(1, 0)->itemRuntime, tall);
  EXPECT_EQ(bag.ItemSlot(2, 0)->itemRuntime, far);
  EXPECT_TRUE(tall->Rotated());
}

// The pole stands in column 2 as 1 x 3, and the new bag is 2 wide and 3 high. Its entry still says
// upright, which fits column 0. Going by the runtime's flag would make it 3 x 1, too wide for the
// new bag, and the shrink would be refused.
TEST_F(BagTest, ResizeSearchesWithTheEntrysOwnFootprint) {
  manager->bagLevelLayouts = {{1, 3, 3}, {2, 2, 3}};
  manager->RefreshBagCapacity();
  auto pole = Runtime(Def("pole", ItemType::Material, 1, 3));
  Place(*manager->BagInventoryData, pole, 2, 0);
  pole->SetRotated(true);  // out of step with its entry, as a cancelled drag can leave it
  manager->baseBagLevel = 2;
  manager->RefreshBagCapacity();
  const auto& bag = *manager->BagInventoryData;
  EXPECT_EQ(bag.Width(), 2);
  ASSERT_EQ(bag.Items().size(), 1u);
  EXPECT_FALSE(bag.Items()[0]->rotated);
  // (0, 2) is the bottom cell of the upright pole, so it holds the pole just when all three cells
  // went into column 0.
  EXPECT_EQ(bag.ItemSlot(0, 2)->itemRuntime, pole);
  EXPECT_TRUE(GridInvariantHolds(bag));
}

// Five single-cell pieces cannot fit in 2 x 2. A refused shrink must leave the old size, the items
// and their order as they were, since dropping piece4 would lose a player's item.
TEST_F(BagTest, AShrinkThatCannotHoldEverythingKeepsTheBag) {
  manager->bagLevelLayouts = {{1, 3, 3}, {2, 2, 2}};
  manager->RefreshBagCapacity();
  auto bag = manager->BagInventoryData;
  std::vector<std::shared_ptr<ItemRuntime>> runtimes;
  for (int i = 0; i < 5; ++i) {
    runtimes.push_back(Runtime(Def("piece" + std::to_string(i), ItemType::Material)));
    ASSERT_TRUE(bag->TryAddItem(runtimes.back()));
  }
  Drain();
  manager->baseBagLevel = 2;
  manager->RefreshBagCapacity();
  EXPECT_EQ(manager->BagInventoryData, bag);
  EXPECT_EQ(bag->Width(), 3);
  ASSERT_EQ(bag->Items().size(), 5u);
  for (size_t i = 0; i < runtimes.size(); ++i) EXPECT_EQ(bag->Items()[i]->itemRuntime, runtimes[i]);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[InventoryManager] Failed to place bag item during resize: piece4"));
  // The bag event is raised even when the shrink is refused, so listeners cannot take it as proof
  // of a new size.
  EXPECT_EQ(Drain(), Events{"bag"});

  // Once the items are gone, the next refresh fits the bag to its level.
  bag->RemoveItemData(bag->Items().back());
  manager->RefreshBagCapacity();
  // Four pieces fill the 2 x 2 grid exactly. The level was still 2, so no further change was
  // needed for the retry.
  EXPECT_EQ(bag->Width(), 2);
  EXPECT_EQ(bag->Items().size(), 4u);
}

TEST_F(BagTest, ClearStoreAndIdentity) {
  Begin();
  // No bag exists yet, so a bare pointer comparison would match null with null.
  EXPECT_FALSE(manager->IsBagGridData(nullptr));
  auto potion = Runtime(Def("potion", ItemType::Consumable));
  EXPECT_TRUE(manager->TryStoreInBag(potion));  // makes the bag first
  auto bag = manager->BagInventoryData;
  EXPECT_TRUE(manager->IsBagGridData(bag));
  // Same size but another object: the check goes by identity, not by shape.
  EXPECT_FALSE(manager->IsBagGridData(std::make_shared<InventoryGridData>(4, 4)));
  EXPECT_EQ(Drain(), Events{"bag"});
  EXPECT_FALSE(manager->TryStoreInBag(nullptr));
  // A runtime without item data has no footprint to place, so it is refused like null.
  EXPECT_FALSE(manager->TryStoreInBag(std::make_shared<ItemRuntime>(nullptr, 1)));

  manager->ClearBagInventory();
  // Clearing empties the grid in place and keeps both the object and its 4 x 4 size.
  EXPECT_EQ(manager->BagInventoryData, bag);
  EXPECT_TRUE(bag->Items().empty());
  EXPECT_EQ(bag->Width(), 4);
  EXPECT_EQ(Drain(), Events{"bag"});
  EXPECT_EQ(bagView->built.back(), bag);

  // A full bag refuses and changes nothing.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(manager->TryStoreInBag(Runtime(potion->Data())));
  // The sixteen potions share one definition yet take one cell each, filling 4 x 4. Draining here
  // leaves just the refused seventeenth to be seen below.
  Drain();
  EXPECT_FALSE(manager->TryStoreInBag(Runtime(potion->Data())));
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(bag->Items().size(), 16u);
}

// Nothing here calls RefreshBagCapacity directly, so the sizes change through the roster event.
// One recruit means level 2 and 5 x 4; two mean level 3 and 5 x 5.
TEST_F(BagTest, RecruitingGrowsTheBagWhileTheManagerIsEnabled) {
  Own("first");
  Begin();  // the roster woke after the manager was enabled; start subscribes
  EXPECT_EQ(manager->initialOwnedCharacterCount, 1);
  Own("second");
  Players().OnOwnedCharactersChanged.Raise();
  EXPECT_EQ(manager->BagInventoryWidth, 5);
  EXPECT_EQ(manager->BagInventoryHeight, 4);
  EXPECT_EQ(Drain(), Events{"bag"});

  manager->SetEnabled(false);
  Own("third");
  // With the manager disabled, the raise has no effect on the bag. The third character is counted
  // at the next raise after enabling.
  Players().OnOwnedCharactersChanged.Raise();
  EXPECT_TRUE(Drain().empty());
  manager->SetEnabled(true);
  Players().OnOwnedCharactersChanged.Raise();
  EXPECT_EQ(Drain(), Events{"bag"});  // subscribed once again, not twice
  EXPECT_EQ(manager->BagInventoryWidth, 5);
  EXPECT_EQ(manager->BagInventoryHeight, 5);
}

// Begin gives the manager a second chance to subscribe, after the service exists. The bonus of 2
// then lifts level 1 to 3, which is 5 x 5, with no refresh called by the test.
TEST_F(BagTest, CollectionSubscriptionSurvivesAServiceThatWakesLater) {
  // The service appears after the manager was enabled but before it starts.
  auto m = Def<BuildingMaterialItemData>("shelf", ItemType::BuildingMaterial);
  m->isCollectible = true;
  m->collectibleEffects = {{CollectibleEffectType::BagLevelBonus, 2, 0.0f}};
  Collection();
  Begin();
  std::string reason;
  ASSERT_TRUE(collection->TryCollect(m.get(), reason));
  EXPECT_EQ(manager->BagInventoryWidth, 5);
  EXPECT_EQ(manager->BagInventoryHeight, 5);
}

}  // namespace
}  // namespace game::storagetest
