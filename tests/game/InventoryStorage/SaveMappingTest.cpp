#include <gtest/gtest.h>

#include "game/Common/LoadWarnings.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/InventorySaveMapper.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"
#include "tests/game/InventoryStorage/StorageFixture.h"

namespace game::storagetest {
namespace {

class SaveMappingTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    trait = std::make_shared<CharacterTraitDefinitionSO>();
    trait->id = trait->traitId = "trait_keen";
    rifle = Def<EquipmentData>("rifle", ItemType::Equipment, 1, 3, Rarity::Legendary);
    rifle->TraitBonuses.resize(1);
    rifle->TraitBonuses[0].Set(trait);
    potion = Def("potion", ItemType::Consumable);
    Begin();
    manager->RefreshBagCapacity();
  }
  InventorySaveMapper::TraitLookup Lookup() {
    return InventorySaveMapper::ItemTraitLookup(*manager);
  }
  int TotalPieces(const std::shared_ptr<ItemData>& d) { return manager->Queries().GetItemCount(d); }

  static InventoryItemSaveData Item(const std::string& id, int x = 0, int y = 0) {
    InventoryItemSaveData item;
    item.itemId = id;
    item.x = x;
    item.y = y;
    return item;
  }
  static InventoryPageSaveData Page(int w, int h, std::vector<InventoryItemSaveData> items = {}) {
    InventoryPageSaveData page;
    page.width = w;
    page.height = h;
    page.items = std::move(items);
    return page;
  }
  int64_t RestoredCells() const {
    int64_t cells =
        int64_t{manager->BagInventoryData->Width()} * manager->BagInventoryData->Height();
    for (ItemType type : InventoryManager::WarehouseTypeOrder) {
      for (const auto& page : manager->PagesOf(type))
        cells += int64_t{page->Width()} * page->Height();
    }
    return cells;
  }
  // Where each entry of a page lies, as "id@x,y" (with "r" when rotated).
  static std::vector<std::string> Layout(const InventoryGridData& page) {
    std::vector<std::string> out;
    for (const auto& e : page.Items()) {
      out.push_back(e->itemRuntime->Data()->itemID + "@" + std::to_string(e->x) + "," +
                    std::to_string(e->y) + (e->rotated ? "r" : ""));
    }
    return out;
  }

  std::shared_ptr<CharacterTraitDefinitionSO> trait;
  std::shared_ptr<EquipmentData> rifle;
  std::shared_ptr<ItemData> potion;
};

TEST_F(SaveMappingTest, RoundTripKeepsPlacesCountsAndForgedAffixes) {
  auto gun = std::make_shared<EquipItemRuntime>(rifle, 1);
  gun->SetRotated(true);
  std::string reason;
  ASSERT_TRUE(gun->TryRestoreAffix(
      std::make_shared<AffixRuntime>(StatType::Attack, 3, StatModType::Flat, 1, "Atk"), reason));
  ASSERT_TRUE(gun->TryRestoreAffix(
      std::make_shared<AffixRuntime>(StatType::Attack, 2, StatModType::Flat, 1, "Atk"), reason));
  ASSERT_TRUE(gun->TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(trait, "t1"), reason));
  Place(*manager->BagInventoryData, gun, 1, 2);
  auto stack = Runtime(potion, 4);
  Place(*manager->ConsumableInventoryData[1], stack, 2, 3);

  const InventorySaveData saved = InventorySaveMapper::Capture(*manager);
  EXPECT_EQ(saved.bag.width, 4);
  ASSERT_EQ(saved.bag.items.size(), 1u);
  EXPECT_EQ(saved.bag.items[0].affixes.size(), 2u);
  EXPECT_EQ(saved.consumablePages.size(), 3u);
  EXPECT_EQ(saved.consumablePages[1].items[0].count, 4);

  manager->ClearBagInventory();
  InventorySaveMapper::Apply(*manager, &saved, Lookup());
  const auto& bag = *manager->BagInventoryData;
  ASSERT_EQ(bag.Items().size(), 1u);
  auto restored = std::dynamic_pointer_cast<EquipItemRuntime>(bag.Items()[0]->itemRuntime);
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored, gun);
  EXPECT_TRUE(restored->Rotated());
  EXPECT_EQ(bag.Items()[0]->x, 1);
  EXPECT_EQ(bag.Items()[0]->y, 2);
  ASSERT_EQ(restored->Affixes().size(), 2u);  // both affixes on Attack come back
  EXPECT_EQ(restored->Affixes()[1]->value, 2.0f);
  ASSERT_EQ(restored->TraitAffixes().size(), 1u);
  EXPECT_EQ(restored->TraitAffixes()[0]->traitDefinition, trait);
  EXPECT_EQ(restored->TraitAffixes()[0]->affixId, "t1");
  const auto& page = *manager->ConsumableInventoryData[1];
  ASSERT_EQ(page.Items().size(), 1u);
  EXPECT_EQ(page.Items()[0]->itemRuntime->Count(), 4);
  EXPECT_EQ(page.ItemSlot(2, 3), page.Items()[0]);
  EXPECT_EQ(InventorySaveMapper::Capture(*manager), saved);
}

TEST_F(SaveMappingTest, DamagedSavesLoseNoKnownItem) {
  InventorySaveData saved;
  saved.bag.width = 100000;
  saved.bag.height = 2;
  InventoryItemSaveData item;
  item.itemId = "POTION";
  item.count = 0;
  saved.bag.items = {item, item};  // both at (0, 0): the second moves
  InventoryPageSaveData tiny;
  tiny.width = 1;
  tiny.height = 1;
  InventoryItemSaveData outside = item;
  outside.x = 5;
  InventoryItemSaveData unknown = item;
  unknown.itemId = "vanished";
  InventoryItemSaveData big = item;
  big.itemId = "rifle";
  tiny.items = {item, outside, unknown, big};
  saved.consumablePages = {tiny};
  saved.equipmentPages = {tiny};
  saved.equipmentPages[0].items = {big};

  InventorySaveMapper::Apply(*manager, &saved, Lookup());
  const auto& bag = *manager->BagInventoryData;
  EXPECT_EQ(bag.Width(), InventorySaveMapper::kMaxSavedGridSide);
  EXPECT_EQ(bag.Height(), 4);  // at least the current bag size
  ASSERT_EQ(bag.Items().size(), 2u);
  EXPECT_EQ(bag.Items()[1]->x, 1);
  EXPECT_EQ(bag.Items()[0]->itemRuntime->Count(), 1);
  // Bag 2 + page item + the one that fit nowhere, now on another consumable page.
  EXPECT_EQ(TotalPieces(potion), 4);
  EXPECT_EQ(TotalPieces(rifle), 2);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "Missing item definition: vanished"));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "was stored"));
  EXPECT_GE(manager->GetInventoryPageCount(ItemType::Consumable), 3);

  // No record: a bag of the current size and padded page lists.
  InventorySaveMapper::Apply(*manager, nullptr, Lookup());
  EXPECT_EQ(manager->BagInventoryData->Width(), 4);
  EXPECT_TRUE(manager->BagInventoryData->Items().empty());
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Miscellaneous), 3);
}

TEST_F(SaveMappingTest, ItemsThatDidNotFitTakeTheFirstPageWithRoom) {
  auto crate = Def("crate", ItemType::Consumable, 2, 2);
  auto plank = Def("plank", ItemType::Consumable, 1, 3);
  InventorySaveData saved;
  // Page 0 has three free cells, page 1 a free 2 x 3 block beside a plank, page 2 none; the
  // rest of page 2's list fits nowhere there.
  saved.consumablePages = {Page(2, 2, {Item("potion")}), Page(3, 3, {Item("plank")}),
                           Page(1, 1,
                                {Item("potion"), Item("crate"), Item("potion"), Item("potion"),
                                 Item("plank"), Item("potion"), Item("potion")})};
  InventorySaveMapper::Apply(*manager, &saved, Lookup());

  const auto& pages = manager->ConsumableInventoryData;
  ASSERT_EQ(pages.size(), 4u);
  // A refused crate does not keep later potions out of page 0; the plank fits no page either
  // way round and gets a new page at the manager's page size, in its saved rotation.
  EXPECT_EQ(Layout(*pages[0]),
            (std::vector<std::string>{"potion@0,0", "potion@1,0", "potion@0,1", "potion@1,1"}));
  EXPECT_EQ(Layout(*pages[1]), (std::vector<std::string>{"plank@0,0", "crate@1,0", "potion@1,2"}));
  EXPECT_EQ(Layout(*pages[2]), (std::vector<std::string>{"potion@0,0"}));
  EXPECT_EQ(Layout(*pages[3]), (std::vector<std::string>{"plank@0,0"}));
  EXPECT_EQ(pages[3]->Width(), 8);
  EXPECT_EQ(TotalPieces(potion), 6);
  EXPECT_EQ(TotalPieces(crate), 1);
  EXPECT_EQ(TotalPieces(plank), 2);

  // A lying plank that fits only standing up is stored standing.
  InventoryItemSaveData lying = Item("plank");
  lying.rotated = true;
  saved.consumablePages = {Page(1, 3), Page(1, 1, {Item("potion"), lying}), Page(2, 2)};
  InventorySaveMapper::Apply(*manager, &saved, Lookup());
  EXPECT_EQ(Layout(*manager->ConsumableInventoryData[0]), (std::vector<std::string>{"plank@0,0"}));
}

TEST_F(SaveMappingTest, HostileSavesBuildNoMorePagesOrCellsThanTheGameCanMake) {
  InventorySaveData saved;
  // More pages of one type than any capacity asks for, each holding a potion.
  const size_t tooMany = InventoryManager::kMaxWarehousePages + 40;
  saved.consumablePages.assign(tooMany, Page(1, 1, {Item("potion")}));
  // Pages of the largest side until their cells pass what the game can make; a rifle on each.
  const int64_t bigCells = int64_t{InventorySaveMapper::kMaxSavedGridSide} * 64;
  const size_t bigPages =
      static_cast<size_t>(InventorySaveMapper::MaxRestoredCells(*manager) / bigCells) + 8;
  saved.equipmentPages.assign(bigPages, Page(64, 64, {Item("rifle")}));

  InventorySaveMapper::Apply(*manager, &saved, Lookup());
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Consumable),
            InventoryManager::kMaxWarehousePages);
  EXPECT_LT(manager->GetInventoryPageCount(ItemType::Equipment), static_cast<int>(bigPages));
  // Three pages are padding for each of the four types the save left empty.
  EXPECT_LE(RestoredCells(), InventorySaveMapper::MaxRestoredCells(*manager) + 4 * 3 * 48);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "were dropped"));
  // The rifles of the dropped pages found room on the pages kept; the potions had none.
  EXPECT_EQ(TotalPieces(rifle), static_cast<int>(bigPages));
  EXPECT_EQ(TotalPieces(potion), InventoryManager::kMaxWarehousePages);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Error, "could not be restored: potion"));
}

TEST_F(SaveMappingTest, EmptyPagesOfOneTypeLeaveTheOtherTypesTheirRoom) {
  // Empty pages above the largest side, far more cells than all types together may build.
  InventorySaveData saved;
  const auto bigPages =
      static_cast<size_t>(InventorySaveMapper::MaxRestoredCells(*manager) / (int64_t{64} * 64)) + 8;
  saved.consumablePages.assign(bigPages, Page(100, 100));
  saved.equipmentPages = {Page(8, 6, {Item("rifle")}), Page(8, 6, {Item("rifle")})};
  InventorySaveMapper::Apply(*manager, &saved, Lookup());
  ASSERT_GE(manager->GetInventoryPageCount(ItemType::Equipment), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Layout(*manager->PagesOf(ItemType::Equipment)[i]),
              (std::vector<std::string>{"rifle@0,0"}))
        << "saved page " << i;
  }
  EXPECT_EQ(TotalPieces(rifle), 2);
  EXPECT_EQ(log_.Count(eng::LogLevel::Error), 0);
  int64_t consumableCells = 0;
  for (const auto& page : manager->PagesOf(ItemType::Consumable))
    consumableCells += int64_t{page->Width()} * page->Height();
  EXPECT_LE(consumableCells, InventorySaveMapper::MaxRestoredCellsPerType(*manager));
  // The clamped sides named a few times and counted, and the dropped pages.
  EXPECT_EQ(log_.Count(eng::LogLevel::Warning), LoadWarnings::kNamedPerKind + 2);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "Saved grid sides clamped: "));
}

TEST_F(SaveMappingTest, ItemsPastWhatTheGridsCanHoldAreNotRead) {
  // Pages of one cell keep the bound small: the largest bag plus one cell per possible page.
  manager->InventoryWidth = 1;
  manager->InventoryHeight = 1;
  const int64_t bound = InventorySaveMapper::MaxRestoredCells(*manager);
  InventorySaveData saved;
  saved.materialPages = {
      Page(1, 1,
           std::vector<InventoryItemSaveData>(static_cast<size_t>(bound) + 500, Item("vanished")))};
  InventorySaveMapper::Apply(*manager, &saved, Lookup());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "500 saved inventory items"));
  // Every unknown id up to the bound was read: a few are named, the rest counted in one line.
  EXPECT_EQ(log_.Count(eng::LogLevel::Warning), LoadWarnings::kNamedPerKind + 2);
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "Missing item definitions: " +
                                std::to_string(bound - LoadWarnings::kNamedPerKind) + " more"));

  // Items read past the room come back only as far as pages may be added.
  log_.Clear();
  saved.materialPages = {Page(
      1, 1, std::vector<InventoryItemSaveData>(static_cast<size_t>(bound) + 500, Item("POTION")))};
  saved.consumablePages.clear();
  InventorySaveMapper::Apply(*manager, &saved, Lookup());
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Consumable),
            InventoryManager::kMaxWarehousePages);
  // One on the material page itself, one on each consumable page.
  EXPECT_EQ(TotalPieces(potion), InventoryManager::kMaxWarehousePages + 1);
}

}  // namespace
}  // namespace game::storagetest
