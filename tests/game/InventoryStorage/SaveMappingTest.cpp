#include <gtest/gtest.h>

#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/InventorySaveMapper.h"
#include "game/Traits/CharacterTraitDefinitionSO.h"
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

}  // namespace
}  // namespace game::storagetest
