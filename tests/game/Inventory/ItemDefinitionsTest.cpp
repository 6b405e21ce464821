/*
 * Covers the item definition classes apart from the inventory grid: lookup and random choice in
 * the item database, material contributions, rarity colours and the building gate for unlocking.
 * These tests build their objects in memory. The ItemLoading tests at the end write JSON into a
 * scratch folder and load it through the asset database, checking default values, references
 * between assets and error messages. Random picks are scripted, so each result is known in
 * advance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Inventory/ItemUnlockUtility.h"
#include "game/Inventory/MaterialItemData.h"
#include "game/Inventory/RarityConfig.h"
#include "game/Scene/GameAssetTypes.h"
#include "support/TestDir.h"

namespace game {
namespace {

std::shared_ptr<ItemData> Def(std::string id, ItemType type = ItemType::Miscellaneous) {
  auto d = std::make_shared<ItemData>();
  d->itemID = std::move(id);
  d->itemType = type;
  return d;
}

TEST(ItemDatabase, LookupIgnoresCaseButNotBlanks) {
  auto upper = Def("Medkit_A");
  auto lower = Def("medkit_a");
  auto other = Def("rope");
  ItemDatabaseSO db;
  // Two ids differ only in case. The order in this list decides which of them a lookup finds.
  db.SetItems({nullptr, upper, lower, other});
  const ItemDatabaseSO::ItemList& source = db.Items();
  ASSERT_EQ(source.size(), 3u);  // null entries are dropped

  // The first match wins, so each spelling of the medkit id finds upper. Blanks are not trimmed,
  // which is why "rope " finds nothing.
  const struct {
    const char* id;
    std::shared_ptr<ItemData> expected;
  } cases[] = {
      {"Medkit_A", upper}, {"MEDKIT_A", upper}, {"medkit_a", upper},
      {"ROPE", other},     {"rope ", nullptr},  {" rope", nullptr},
      {"", nullptr},       {"   ", nullptr},    {"ropes", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(db.FindItemById(c.id), c.expected);
    // The static search over a list must agree with the database's own lookup for each id.
    EXPECT_EQ(ItemDatabaseSO::FindById(source, c.id), c.expected);
  }
  // The list walk skips null entries too.
  EXPECT_EQ(ItemDatabaseSO::FindById({nullptr, lower, upper}, "MEDKIT_A"), lower);
}

TEST(ItemDatabase, ItemSourcePrefersANonEmptyDatabase) {
  ItemDatabaseSO::ItemList fallback = {Def("fallback")};
  ItemDatabaseSO empty;
  EXPECT_FALSE(empty.HasItems());
  // Addresses are compared because the function returns a reference to one of the two lists. The
  // chosen list must therefore outlive the result.
  EXPECT_EQ(&ItemDatabaseSO::ItemSource(nullptr, fallback), &fallback);
  EXPECT_EQ(&ItemDatabaseSO::ItemSource(&empty, fallback), &fallback);
  ItemDatabaseSO one;
  one.SetItems({Def("only")});
  EXPECT_EQ(&ItemDatabaseSO::ItemSource(&one, fallback), &one.Items());
}

TEST(ItemDatabase, RandomPicks) {
  eng::RandomScope scope;
  EXPECT_EQ(ItemDatabaseSO::GetRandomItem({}), nullptr);
  auto a = Def("a", ItemType::Material);
  auto b = Def("b", ItemType::Consumable);
  auto c = Def("c", ItemType::Material);
  ItemDatabaseSO::ItemList source = {a, nullptr, b, c};
  eng::Random::Script({1});
  // With a type given, only matching items are candidates. These are a and c, so index 1 picks c.
  EXPECT_EQ(ItemDatabaseSO::GetRandomItem(source, ItemType::Material), c);
  eng::Random::Script({0});
  EXPECT_EQ(ItemDatabaseSO::GetRandomItem(source, ItemType::Material), a);
  // No item has this type, so the result is null.
  EXPECT_EQ(ItemDatabaseSO::GetRandomItem(source, ItemType::QuestItem), nullptr);
  eng::Random::Script({2});
  // Without a type the index counts through the list as it stands, null entry included. Index 2 is
  // therefore b, whereas skipping the null would have given c.
  EXPECT_EQ(ItemDatabaseSO::GetRandomItem(source), b);
}

TEST(MaterialItemData, ContributionSumsOneKindSkippingNegatives) {
  MaterialItemData material;
  material.contributions = {{MaterialKind::Iron, 2},
                            {MaterialKind::Wood, 1},
                            {MaterialKind::Iron, -3},
                            {MaterialKind::None, 4}};
  // The row with -3 is skipped rather than subtracted, so the sum is 2 and not -1.
  EXPECT_EQ(material.GetContribution(MaterialKind::Iron), 2);
  EXPECT_EQ(material.GetContribution(MaterialKind::Wood), 1);
  EXPECT_EQ(material.GetContribution(MaterialKind::Fiber), 0);
  // The None row holds 4, yet asking for None always gives 0.
  EXPECT_EQ(material.GetContribution(MaterialKind::None), 0);
}

TEST(RarityConfig, FirstMatchingRowElseWhite) {
  // Two rows share a rarity to show that the first one counts. Epic has no row and falls back to
  // white.
  RarityConfig config;
  config.raritySettings = {{Rarity::Rare, eng::Color(0, 0, 1, 1), "a"},
                           {Rarity::Rare, eng::Color(1, 0, 0, 1), "b"}};
  EXPECT_EQ(config.GetColor(Rarity::Rare), eng::Color(0, 0, 1, 1));
  EXPECT_EQ(config.GetColor(Rarity::Epic), eng::Color::White());
}

TEST(ItemUnlockUtility, BuildingGate) {
  // Builds a lookup that knows only the workshop. For other building ids it answers level 0.
  auto levelOf = [](int level) {
    return ItemUnlockUtility::BuildingLevelLookup(
        [level](const std::string& id) { return id == "workshop" ? level : 0; });
  };
  // A required level below 1 is treated as 1, so current level 0 stays locked even when 0 is
  // required, and level 1 satisfies a requirement of -4. Items that are not gated, or whose
  // building id is blank, are unlocked even without a building service.
  const struct {
    const char* name;
    bool gated;
    const char* building;
    int required;
    int currentLevel;  // -1: no building service
    bool unlocked;
  } cases[] = {
      {"ungated", false, "workshop", 5, -1, true},
      {"blank building id", true, "  ", 5, -1, true},
      {"no building service", true, "workshop", 1, -1, false},
      {"level reached", true, "workshop", 3, 3, true},
      {"level short", true, "workshop", 3, 2, false},
      {"level 0 gates like 1", true, "workshop", 0, 0, false},
      {"negative level gates like 1", true, "workshop", -4, 1, true},
      {"building without state", true, "library", 1, 9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemData item;
    item.requiresBuildingUnlock = c.gated;
    item.unlockBuildingId = c.building;
    item.unlockBuildingLevel = c.required;
    // A level of -1 passes an empty lookup, which stands for the absent service.
    const auto lookup =
        c.currentLevel < 0 ? ItemUnlockUtility::BuildingLevelLookup() : levelOf(c.currentLevel);
    EXPECT_EQ(ItemUnlockUtility::IsUnlocked(&item, lookup), c.unlocked);
  }
  // A null item stays locked, even at a level that would satisfy the rows above.
  EXPECT_FALSE(ItemUnlockUtility::IsUnlocked(nullptr, levelOf(9)));
}

// Loading authored definitions from a scratch folder.
class ItemLoading : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGameAssetTypes(database); }

  // Writes one file and loads the whole scratch folder. Using the same file name again replaces
  // the earlier text. The result and error come from the load, while a failed write is reported as
  // a test failure of its own.
  bool Load(const std::string& file, const std::string& text, std::string& error) {
    EXPECT_TRUE(eng::File::WriteAllText(folder / file, text));
    return database.LoadFolder(folder.Path(), &error);
  }

  eng::AssetDatabase database;
  TestDir folder{"items-load"};
};

TEST_F(ItemLoading, DefaultsAndSubclassFields) {
  std::string error;
  // The first item gives only its type and id, so its remaining fields show the defaults. The
  // database refers to its items by asset id, which for the helmet differs from its itemID.
  ASSERT_TRUE(Load("items.json", R"([
    {"type": "ItemData", "id": "plain"},
    {"type": "EquipmentData", "id": "helmet", "itemID": "Helmet_01", "itemType": 1,
     "itemSubType": 2, "rarity": 3, "width": 2, "height": 2, "requiredLevel": 4,
     "StatBonuses": [{"TargetStat": 2, "Value": 5}, null, {"TargetStat": 6, "Value": 0.1,
                     "statModType": 1}]},
    {"type": "ItemDatabaseSO", "id": "db", "items": ["helmet", "plain"]}
  ])",
                   error))
      << error;
  auto plain = database.Get<ItemData>("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->itemID, "plain");  // defaults to the asset id
  EXPECT_EQ(plain->name, "plain");
  EXPECT_EQ(plain->width, 1);
  EXPECT_EQ(plain->unlockBuildingLevel, 1);
  EXPECT_EQ(plain->itemType, ItemType::Consumable);

  auto helmet = database.Get<EquipmentData>("helmet");
  ASSERT_NE(helmet, nullptr);
  EXPECT_EQ(helmet->itemID, "Helmet_01");
  EXPECT_EQ(helmet->itemSubType, ItemSubType::Helmet);
  EXPECT_EQ(helmet->requiredLevel, 4);
  // The null in the middle of the array is dropped, so index 1 is the third element of the JSON.
  ASSERT_EQ(helmet->StatBonuses.size(), 2u);
  EXPECT_EQ(helmet->StatBonuses[1].TargetStat, StatType::CriticalRate);
  EXPECT_EQ(helmet->StatBonuses[1].statModType, StatModType::Percent);

  auto db = database.Get<ItemDatabaseSO>("db");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->Items().size(), 2u);
  // The references resolve to the same objects the asset database holds, in the order in which
  // they were written.
  EXPECT_EQ(db->Items()[0], helmet);
  // This lookup uses the itemID, Helmet_01, without regard to case, and not the asset id.
  EXPECT_EQ(db->FindItemById("helmet_01"), helmet);
}

TEST_F(ItemLoading, BadDefinitionsAreErrorsNamingFileAndKey) {
  // Each fragment is the key or the id that the error message has to mention.
  const struct {
    const char* name;
    const char* json;
    const char* fragment;
  } cases[] = {
      {"zero width", R"({"type": "ItemData", "id": "a", "width": 0})", "width"},
      {"negative height", R"({"type": "ItemData", "id": "a", "height": -2})", "height"},
      {"unknown item in database", R"([{"type": "ItemData", "id": "a"},
         {"type": "ItemDatabaseSO", "id": "db", "items": ["a", "ghost"]}])",
       "ghost"},
      {"bonus of the wrong type", R"({"type": "EquipmentData", "id": "a",
         "StatBonuses": [{"Value": "lots"}]})",
       "StatBonuses"},
      {"unknown trait", R"({"type": "EquipmentData", "id": "a", "TraitBonuses": ["nope"]})",
       "TraitBonuses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share one database and one file name, so it is emptied first to keep them independent.
    database.Clear();
    std::string error;
    EXPECT_FALSE(Load("bad.json", c.json, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    // A failed load keeps nothing. In the case with the unknown item, even the valid item "a" from
    // the same file is not left behind.
    EXPECT_EQ(database.Count(), 0u);
  }
}

}  // namespace
}  // namespace game
