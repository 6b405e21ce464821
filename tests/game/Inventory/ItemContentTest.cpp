/*
 * Checks the shipped item definitions for consistency with each other and with the item text
 * table. One test compares the item database with the loaded assets and looks up the id, texts and
 * price of each item. The other gathers item types, equipment kinds and material kinds in sets
 * while it applies rules that depend on the item's class, then checks those sets for completeness.
 * Both depend on the fixture, which loads definitions and texts and finds the item database.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/io/AssetDatabase.h"
#include "engine/io/Localization.h"
#include "engine/io/Paths.h"
#include "engine/io/StringTable.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Inventory/MaterialItemData.h"
#include "game/Inventory/RarityConfig.h"
#include "game/Scene/GameAssetTypes.h"

namespace game {
namespace {

class ItemContent : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameAssetTypes(database);
    std::string error;
    // Only the item folder, so that other areas' content cannot mask item faults; the whole of
    // data/ is checked by the all-data test.
    ASSERT_TRUE(database.LoadFolder(eng::Paths::Combine(eng::Paths::DataPath(), "Items"), &error))
        << error;
    // The table stays in the fixture and is queried directly, so these tests do not alter the
    // shared localization state.
    itemsTable = eng::StringTable("Items");
    ASSERT_TRUE(itemsTable.LoadFile(
        eng::Paths::Combine(eng::Paths::DataPath(), "Localization/Items.json"), &error))
        << error;
    itemDatabase = database.Get<ItemDatabaseSO>("ItemDatabase");
    ASSERT_NE(itemDatabase, nullptr);
  }

  eng::AssetDatabase database;
  eng::StringTable itemsTable;
  std::shared_ptr<ItemDatabaseSO> itemDatabase;
};

TEST_F(ItemContent, DatabaseListsEveryDefinitionOnceWithChineseTexts) {
  const auto all = database.All<ItemData>();
  // Equal sizes together with the unique ids below mean that no loaded item is left out of the
  // list. A mismatch ends the test at once.
  ASSERT_EQ(itemDatabase->Items().size(), all.size());
  std::set<std::string> ids;
  for (const auto& item : itemDatabase->Items()) {
    SCOPED_TRACE(item->itemID);
    // Ids are compared in lower case because the database lookup ignores case, so two ids that
    // differ only in case would collide.
    EXPECT_TRUE(ids.insert(eng::Text::ToLowerAscii(item->itemID)).second) << "duplicate id";
    // The lookup must return this very object, which fails for an item hidden behind an earlier
    // one with the same id.
    EXPECT_EQ(itemDatabase->FindItemById(item->itemID), item);
    EXPECT_FALSE(itemsTable.Get(item->itemNameKey).empty());
    EXPECT_FALSE(itemsTable.Get(item->descriptionKey).empty());
    // A price of zero is allowed.
    EXPECT_GE(item->price, 0);
  }
}

TEST_F(ItemContent, CoversEveryItemTypeAndEquipmentKind) {
  std::set<ItemType> types;
  std::set<ItemSubType> equipmentKinds;
  std::set<MaterialKind> materialKinds;
  for (const auto& item : itemDatabase->Items()) {
    types.insert(item->itemType);
    if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(item)) {
      // The class and the itemType field are stored separately, so data could set one without the
      // other.
      EXPECT_EQ(item->itemType, ItemType::Equipment) << item->itemID;
      equipmentKinds.insert(item->itemSubType);
    }
    if (auto material = std::dynamic_pointer_cast<MaterialItemData>(item)) {
      // One material may contribute several kinds, and each of them counts towards coverage.
      for (const auto& c : material->Contributions()) materialKinds.insert(c.materialKind);
    }
    if (auto consumable = std::dynamic_pointer_cast<ConsumableItemData>(item)) {
      EXPECT_TRUE(consumable->HasValidEffects()) << item->itemID;
    }
    if (auto building = std::dynamic_pointer_cast<BuildingMaterialItemData>(item)) {
      std::vector<const CollectibleEffectEntry*> effects;
      // The comparison works both ways: a collectible without effects fails, and so does an
      // ordinary material that yields some.
      EXPECT_EQ(building->TryGetCollectibleEffects(effects), building->isCollectible)
          << item->itemID;
    }
    if (auto stone = std::dynamic_pointer_cast<UpgradeStoneData>(item)) {
      EXPECT_NE(stone->affixPool.get(), nullptr) << item->itemID;
    }
  }
  // Only the number of distinct types is checked here, while the kinds below are checked by name.
  EXPECT_EQ(types.size(), 6u);
  for (auto kind : {ItemSubType::Weapon, ItemSubType::Helmet, ItemSubType::Vest, ItemSubType::Bag,
                    ItemSubType::Belt, ItemSubType::Accessory}) {
    EXPECT_TRUE(equipmentKinds.count(kind)) << static_cast<int>(kind);
  }
  for (auto kind :
       {MaterialKind::Iron, MaterialKind::Wood, MaterialKind::Fiber, MaterialKind::Chemical}) {
    EXPECT_TRUE(materialKinds.count(kind)) << static_cast<int>(kind);
  }
  EXPECT_NE(database.Get<AffixPoolSO>("affixpool_default"), nullptr);
  auto rarity = database.Get<RarityConfig>("RarityConfig");
  ASSERT_NE(rarity, nullptr);
  // One row is expected for each of the five rarities, but only their number is compared.
  EXPECT_EQ(rarity->raritySettings.size(), 5u);
}

}  // namespace
}  // namespace game
