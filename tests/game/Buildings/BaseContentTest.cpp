/*
 * Checks the authored base content by loading the data folder and following its references:
 * buildings to items, items back to the building levels that gate them, and character templates to
 * recruitment buildings. The first three tests walk whatever is loaded instead of a fixed list, so
 * new content is covered without touching them. The last one feeds the loaded items, buildings and
 * settings to a live market and checks that it can fill its offers.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/BlackMarket/BlackMarketConfigSO.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingCatalogSO.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Scene/GameAssetTypes.h"
#include "tests/game/Buildings/BaseFixture.h"

namespace game::basetest {
namespace {

// The authored base: buildings, their levels and costs, the items they gate, and the black
// market's settings, all loaded from data/.
class BaseContent : public BaseFixture {
 protected:
  void SetUp() override {
    BaseFixture::SetUp();
    // The asset types have to be registered before the folder is loaded, so that the database
    // knows what to build from the files.
    RegisterGameAssetTypes(database);
    std::string error;
    ASSERT_TRUE(database.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    catalog = database.Get<BuildingCatalogSO>("BuildingCatalog");
    items = database.Get<ItemDatabaseSO>("ItemDatabase");
    // A fatal failure during set-up makes gtest skip the test body, so the tests can use both
    // pointers without checking them.
    ASSERT_TRUE(catalog && items);
  }

  // Compares the object, not just the id: a second item carrying the same id would fail. Null
  // gives false.
  bool InDatabase(const std::shared_ptr<ItemData>& item) const {
    return item && items->FindItemById(item->itemID) == item;
  }

  eng::AssetDatabase database;
  std::shared_ptr<BuildingCatalogSO> catalog;
  std::shared_ptr<ItemDatabaseSO> items;
};

TEST_F(BaseContent, EveryBuildingIsListedWithLevelsCostsPicturesAndUnlocks) {
  const auto definitions = catalog->Definitions();
  // Fails when a building was loaded but never listed in the catalogue.
  EXPECT_EQ(definitions.size(), database.All<BuildingDefinitionSO>().size());
  std::set<std::string> ids;
  for (const auto& building : definitions) {
    SCOPED_TRACE(building->buildingId);
    // The insert reports false for an id seen before, which catches duplicates.
    EXPECT_TRUE(ids.insert(building->buildingId).second);
    EXPECT_GE(building->MaxLevel(), 3);
    EXPECT_LE(building->MaxLevel(), 5);
    EXPECT_FALSE(eng::Text::IsBlank(building->displayName));
    bool anyValue = false;
    bool anyItem = false;
    for (int32_t level = 1; level <= building->MaxLevel(); ++level) {
      const BuildingLevelConfig* config = building->GetLevelConfig(level);
      ASSERT_NE(config, nullptr) << level;
      // Levels count from 1, and the entry found for a level must carry that same number.
      EXPECT_EQ(config->level, level);
      // A colour emoji glyph: non-ASCII text.
      EXPECT_FALSE(config->levelSprite.empty()) << level;
      // In UTF-8 a first byte of 0xE0 or more starts a sequence of three or four bytes. The letter
      // A, 0x41, fails; an emoji starting with 0xF0 passes. The cast matters where char is signed,
      // because 0xF0 would then compare as a negative number.
      EXPECT_GE(static_cast<unsigned char>(config->levelSprite[0]), 0xE0u) << level;
      // Level 1 may be free; upgrades must cost gold.
      if (level > 1) {
        EXPECT_GT(config->goldCost, 0) << level;
      }
      for (const auto& requirement : config->materialRequirements) {
        EXPECT_TRUE(requirement.IsCounted()) << level;
        anyValue = true;
      }
      for (const auto& cost : config->materialCosts) {
        ASSERT_TRUE(cost.item) << level;
        EXPECT_TRUE(InDatabase(cost.item.get())) << cost.item.id;
        // Bought in the black market's building-material category and paid from its pages.
        EXPECT_EQ(cost.item->itemType, ItemType::BuildingMaterial) << cost.item.id;
        EXPECT_GT(cost.count, 0);
        anyItem = true;
      }
      for (const auto& unlock : config->unlockItems) {
        ASSERT_TRUE(unlock) << level;
        EXPECT_TRUE(InDatabase(unlock.get())) << unlock.id;
      }
      // Every level the player pays for unlocks something.
      if (level > building->InitialLevel()) {
        EXPECT_FALSE(config->unlockItems.empty()) << level << " unlocks nothing";
      }
    }
    // Not every level needs both kinds of demand, but across its levels a building must have at
    // least one counted requirement and one item cost.
    EXPECT_TRUE(anyValue);
    EXPECT_TRUE(anyItem);
  }
  for (const auto& item : catalog->DefaultUnlockedItems()) EXPECT_TRUE(InDatabase(item));
}

TEST_F(BaseContent, CollectionBuildingsHaveCollectiblesOfTheirSubType) {
  std::set<ItemSubType> subTypes;
  for (const auto& entry : catalog->buildings) {
    SCOPED_TRACE(entry.definition.id);
    // None marks a building without a collection, which has nothing to check here.
    if (entry.collectibleSubType == ItemSubType::None) continue;
    // Two buildings may not share a sub-type, or a collectible would belong to both.
    EXPECT_TRUE(subTypes.insert(entry.collectibleSubType).second);
    int collectibles = 0;
    for (const auto& item : items->Items()) {
      const auto* material = dynamic_cast<const BuildingMaterialItemData*>(item.get());
      if (material && material->isCollectible &&
          material->itemSubType == entry.collectibleSubType) {
        std::vector<const CollectibleEffectEntry*> effects;
        EXPECT_TRUE(material->TryGetCollectibleEffects(effects)) << material->itemID;
        ++collectibles;
      }
    }
    EXPECT_GE(collectibles, 2);
  }
  // Every collectible belongs to some building's collection.
  for (const auto& item : items->Items()) {
    const auto* material = dynamic_cast<const BuildingMaterialItemData*>(item.get());
    if (material && material->isCollectible) {
      // The opposite direction: the sub-types gathered above must cover each collectible in the
      // database.
      EXPECT_TRUE(subTypes.count(material->itemSubType)) << material->itemID;
    }
  }
}

// Item gates and recruitment gates name a real building and a level it has, and that level
// lists the gated item among its unlocks.
TEST_F(BaseContent, GatesNameRealBuildingLevels) {
  std::map<std::string, std::shared_ptr<BuildingDefinitionSO>> byId;
  for (const auto& building : catalog->Definitions()) byId[building->buildingId] = building;
  int gated = 0;
  for (const auto& item : items->Items()) {
    if (!item->requiresBuildingUnlock) continue;
    SCOPED_TRACE(item->itemID);
    ++gated;
    // Checked before the lookup below, because operator[] on a map would insert a null building
    // for an unknown id.
    ASSERT_TRUE(byId.count(item->unlockBuildingId));
    const auto& building = byId[item->unlockBuildingId];
    // Both bounds are fatal checks, since the level's config is dereferenced further down without
    // a null check.
    ASSERT_GE(item->unlockBuildingLevel, 1);
    ASSERT_LE(item->unlockBuildingLevel, building->MaxLevel());
    bool listed = false;
    for (const auto& unlock : building->GetLevelConfig(item->unlockBuildingLevel)->unlockItems) {
      listed = listed || unlock.get() == item;
    }
    EXPECT_TRUE(listed);
  }
  // Without this the test would also pass if no item were gated and the loop had checked nothing.
  EXPECT_GT(gated, 0);
  int recruitGates = 0;
  for (const auto& t : database.All<CharacterStatTemplateSO>()) {
    // An empty building id means that recruiting the character is not gated.
    if (t->RecruitRequiredBuildingId.empty()) continue;
    ++recruitGates;
    ASSERT_TRUE(byId.count(t->RecruitRequiredBuildingId)) << t->CharacterID;
    EXPECT_LE(t->RecruitRequiredBuildingLevel, byId[t->RecruitRequiredBuildingId]->MaxLevel());
  }
  EXPECT_GT(recruitGates, 0);
}

// A new player (initial building levels, shop level 1) finds offers in every category, and every
// offerable item has a price.
TEST_F(BaseContent, BlackMarketOffersEveryCategoryFromTheStart) {
  auto config = database.Get<BlackMarketConfigSO>("BlackMarketConfig");
  ASSERT_TRUE(config);
  // The market's candidates now come from the authored items instead of ones made by a test.
  inventory->itemDatabase = items;
  buildings->buildingDefinitions = catalog->Definitions();
  // No saved states, as for a new player, so gates are judged against the buildings' starting
  // levels.
  buildings->LoadRuntimeStates({});
  auto& market = GetScene().CreateObject("Market").AddComponent<BlackMarketManager>();
  market.settings = *config;
  market.inventoryManager = inventory;
  market.resourceService = wallet;
  market.buildingManager = buildings;
  for (BlackMarketCategory category : kBlackMarketCategories) {
    SCOPED_TRACE(static_cast<int>(category));
    EXPECT_GT(config->OfferCount(category), 0);
    const auto candidates = market.BuildCandidates(category);
    EXPECT_FALSE(candidates.empty());
    // The market counts a price of 0 as 1, so an item without a price would be sold for a few
    // coins and go unnoticed in the offers.
    for (const ItemData* item : candidates) EXPECT_GT(item->price, 0) << item->itemID;
  }
  market.RegenerateOffers(false);
  // The total over the four categories. A category with no candidates would leave its offers out
  // and make the list shorter.
  EXPECT_EQ(market.Offers().size(), 20u);
}

}  // namespace
}  // namespace game::basetest
