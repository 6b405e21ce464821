#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Maps/RarityTierTableSO.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using game::ItemData;
using game::ItemType;
using game::MapDropTableSO;
using game::Rarity;
using game::RarityTierTableSO;

std::shared_ptr<ItemData> Def(const std::string& id, ItemType type, Rarity rarity, int w = 1,
                              int h = 1) {
  auto d = std::make_shared<ItemData>();
  d->id = d->itemID = d->name = id;
  d->itemType = type;
  d->rarity = rarity;
  d->width = w;
  d->height = h;
  return d;
}

std::shared_ptr<RarityTierTableSO> Tiers(
    std::vector<std::pair<int, std::vector<game::RarityRateEntry>>> tiers) {
  auto table = std::make_shared<RarityTierTableSO>();
  table->id = "tiers";
  for (auto& [level, rates] : tiers) table->tiers.push_back({level, rates});
  return table;
}

// A table over a pool, holding its tier table alive (the table only refers to it).
struct Table {
  std::shared_ptr<RarityTierTableSO> tiers;
  std::shared_ptr<MapDropTableSO> table = std::make_shared<MapDropTableSO>();

  Table(std::vector<std::shared_ptr<ItemData>> pool, std::vector<game::MapDropTypeBucket> buckets,
        std::shared_ptr<RarityTierTableSO> tierTable)
      : tiers(std::move(tierTable)) {
    table->id = "table";
    table->itemPool = std::move(pool);
    table->typeBuckets = std::move(buckets);
    table->rarityTierTable = eng::AssetRef<RarityTierTableSO>(tiers);
  }
};

std::string Roll(const MapDropTableSO& table, int luck, std::vector<double> script) {
  eng::Random::ClearScript();
  eng::Random::Script(std::move(script));
  std::shared_ptr<ItemData> item;
  Rarity rarity = Rarity::Common;
  const bool ok = table.TryRollDrop(luck, item, rarity);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u) << "draws left over";
  eng::Random::ClearScript();
  return ok ? item->itemID : "-";
}

// One roll draws the gate, the bucket, the rarity and the item, in that order; invalid buckets
// and rarities take no share, locked items are no candidates.
TEST(MapDropTable, ScriptedRollsFollowTheGateBucketRarityItemOrder) {
  eng::RandomScope scope(1);
  auto locked = Def("eq_rare_locked", ItemType::Equipment, Rarity::Rare);
  locked->requiresBuildingUnlock = true;
  locked->unlockBuildingId = "building_workshop";
  Table t({Def("eq_common_a", ItemType::Equipment, Rarity::Common),
           Def("eq_common_b", ItemType::Equipment, Rarity::Common), locked,
           Def("eq_rare", ItemType::Equipment, Rarity::Rare),
           Def("potion", ItemType::Consumable, Rarity::Common)},
          {{ItemType::Equipment, false, game::ItemSubType::None, 3},
           {ItemType::Material, false, game::ItemSubType::None, 5},  // no items: takes no share
           {ItemType::Consumable, false, game::ItemSubType::None, 1}},
          Tiers({{1, {{Rarity::Common, 0.6f}, {Rarity::Rare, 0.4f}}}}));
  t.table->unlockGate = [](const std::string&) { return 0; };
  const struct {
    const char* name;
    float chance;
    std::vector<double> script;
    std::string expected;
  } cases[] = {
      // bucket r in [0, 4): 0..2 equipment, 3 consumable; rarity r in [0, 100) for equipment.
      {"consumable, its only valid rarity", 1.f, {0.0, 3, 0, 0}, "potion"},
      {"equipment common, second candidate", 1.f, {0.0, 0, 59, 1}, "eq_common_b"},
      {"equipment rare skips the locked item", 1.f, {0.0, 2, 60, 0}, "eq_rare"},
      {"a chance of 1 never fails", 1.f, {1.0, 0, 0, 0}, "eq_common_a"},
      {"the gate value equal to the chance passes", 0.5f, {0.5, 0, 0, 0}, "eq_common_a"},
      {"a gate value above the chance fails at once", 0.5f, {0.75}, "-"},
      {"a chance of 0 passes only on 0", 0.f, {0.0, 0, 0, 0}, "eq_common_a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.table->baseDropChance = c.chance;
    EXPECT_EQ(Roll(*t.table, 0, c.script), c.expected);
  }
  // Unlocking the workshop makes the gated item the second rare candidate.
  t.table->baseDropChance = 1.f;
  t.table->unlockGate = [](const std::string&) { return 1; };
  EXPECT_EQ(Roll(*t.table, 0, {0.0, 0, 99, 0}), "eq_rare_locked");
}

TEST(MapDropTable, WeightsRoundHalfToEvenAndNonPositiveReadsZero) {
  const struct {
    float percent;
    int weight;
  } cases[] = {{0.35f, 35}, {0.125f, 12}, {0.375f, 38}, {0.6f, 60}, {0.f, 0}, {-3.f, 0}};
  for (const auto& c : cases)
    EXPECT_EQ((game::RarityRateEntry{Rarity::Common, c.percent}.Weight()), c.weight) << c.percent;
}

TEST(MapDropTable, TierLookupTakesTheNearestAndTheFirstOfATie) {
  const auto odd = Tiers({{1, {}}, {3, {}}, {5, {}}});
  const auto even = Tiers({{2, {}}, {4, {}}});
  const auto reversed = Tiers({{4, {}}, {2, {}}});
  const struct {
    const RarityTierTableSO* table;
    int requested;
    int found;
  } cases[] = {{odd.get(), 4, 3},  {odd.get(), 9, 5},      {odd.get(), 0, 1}, {odd.get(), -7, 1},
               {even.get(), 3, 2}, {reversed.get(), 3, 4}, {even.get(), 1, 2}};
  for (const auto& c : cases) {
    const game::RarityTierDefinition* tier = nullptr;
    ASSERT_TRUE(c.table->TryGetTierByLevel(c.requested, tier)) << c.requested;
    EXPECT_EQ(tier->TierLevel(), c.found) << c.requested;
  }
  const game::RarityTierDefinition* none = nullptr;
  EXPECT_FALSE(RarityTierTableSO().TryGetTierByLevel(1, none));
}

// Validity is judged at the base tier: luck can raise the rarity, never make a bucket valid,
// and a luck tier without items for a valid bucket fails the roll after its gate and bucket.
TEST(MapDropTable, LuckRaisesTheTierButValidityStaysAtTheBase) {
  eng::RandomScope scope(2);
  Table epicOnly({Def("eq_epic", ItemType::Equipment, Rarity::Epic)},
                 {{ItemType::Equipment, false, game::ItemSubType::None, 1}},
                 Tiers({{1, {{Rarity::Common, 1.f}}}, {3, {{Rarity::Epic, 1.f}}}}));
  EXPECT_EQ(Roll(*epicOnly.table, 2, {0.0}), "-");

  Table commonOnly({Def("eq_common", ItemType::Equipment, Rarity::Common)},
                   {{ItemType::Equipment, false, game::ItemSubType::None, 1}},
                   Tiers({{1, {{Rarity::Common, 1.f}}}, {3, {{Rarity::Epic, 1.f}}}}));
  EXPECT_EQ(Roll(*commonOnly.table, 0, {0.0, 0, 0, 0}), "eq_common");
  EXPECT_EQ(Roll(*commonOnly.table, 2, {0.0, 0}), "-");
  // Luck beyond the highest tier uses the highest tier.
  EXPECT_EQ(Roll(*commonOnly.table, 40, {0.0, 0}), "-");
}

TEST(MapDropTable, BuildingMaterialsGoThroughTheirSubTypeBuckets) {
  eng::RandomScope scope(3);
  auto bricks = Def("bricks", ItemType::BuildingMaterial, Rarity::Common);
  bricks->itemSubType = game::ItemSubType::BuildingCommon;
  auto wire = Def("wire", ItemType::BuildingMaterial, Rarity::Common);
  wire->itemSubType = game::ItemSubType::BuildingElectric;
  Table t({bricks, wire}, {{ItemType::BuildingMaterial, false, game::ItemSubType::None, 1}},
          Tiers({{1, {{Rarity::Common, 1.f}}}}));
  t.table->buildingMaterialSubTypeBuckets = {{game::ItemSubType::BuildingLib, 9},  // no items
                                             {game::ItemSubType::BuildingCommon, 1},
                                             {game::ItemSubType::BuildingElectric, 3}};
  // gate, bucket, rarity, sub-type r in [0, 4), item among that sub-type's one candidate.
  EXPECT_EQ(Roll(*t.table, 0, {0.0, 0, 0, 0, 0}), "bricks");
  EXPECT_EQ(Roll(*t.table, 0, {0.0, 0, 0, 1, 0}), "wire");
}

TEST(MapDropTable, PreviewGivesPercentOfSuccessfulRollsPerRarity) {
  Table t({Def("eq_common", ItemType::Equipment, Rarity::Common),
           Def("eq_rare", ItemType::Equipment, Rarity::Rare),
           Def("potion", ItemType::Consumable, Rarity::Common)},
          {{ItemType::Equipment, false, game::ItemSubType::None, 3},
           {ItemType::Consumable, false, game::ItemSubType::None, 1}},
          Tiers({{1, {{Rarity::Common, 0.6f}, {Rarity::Rare, 0.4f}}}}));
  std::map<Rarity, float> results;
  ASSERT_TRUE(t.table->TryGetRarityPreviewPercents(0, results));
  EXPECT_NEAR(results[Rarity::Common], 70.f, 1e-4f);
  EXPECT_NEAR(results[Rarity::Rare], 30.f, 1e-4f);
  EXPECT_EQ(results.size(), 2u);

  t.table->typeBuckets.clear();
  results[Rarity::Epic] = 5.f;
  EXPECT_FALSE(t.table->TryGetRarityPreviewPercents(0, results));
  EXPECT_TRUE(results.empty());
}

// ---------------------------------------------------------------- records on the map

class MapSearchRecordTest : public map_test::MapWorld {
 protected:
  void SetUp() override {
    MapWorld::SetUp();
    // Five one-cell items and two that take half the default 8 x 6 grid each.
    pool = {Def("a", ItemType::Equipment, Rarity::Common),
            Def("b", ItemType::Equipment, Rarity::Common),
            Def("c", ItemType::Equipment, Rarity::Common),
            Def("half", ItemType::Equipment, Rarity::Rare, 8, 3),
            Def("huge", ItemType::Equipment, Rarity::Epic, 8, 5)};
    drops = std::make_unique<Table>(
        pool,
        std::vector<game::MapDropTypeBucket>{
            {ItemType::Equipment, false, game::ItemSubType::None, 1}},
        Tiers({{1, {{Rarity::Common, 1.f}, {Rarity::Rare, 1.f}, {Rarity::Epic, 1.f}}}}));
    rule = std::make_shared<game::MapActionRuleSO>();
    rule->searchDropTable = eng::AssetRef<MapDropTableSO>(drops->table);
    rule->searchDropCountRange = {3, 1};  // reversed on purpose: read as 1..3
    ASSERT_TRUE(Open(map_test::Graph("n0 n1", "n0-n1"), rule));
  }

  // Scripts one search: the target, then per roll the gate, the bucket, the rarity (by its place
  // in a tier of equal weights 100) and item index 0.
  static std::vector<double> Search(int target, const std::vector<int>& rarityPlaces) {
    std::vector<double> s{static_cast<double>(target)};
    for (int r : rarityPlaces) s.insert(s.end(), {0.0, 0, 100.0 * r, 0});
    return s;
  }
  static std::vector<std::string> Ids(const game::MapSearchLootRecordRuntime& record) {
    std::vector<std::string> ids;
    for (const auto& e : record.entries) ids.push_back(e.entryId + "=" + e.itemData->itemID);
    return ids;
  }

  std::vector<std::shared_ptr<ItemData>> pool;
  std::unique_ptr<Table> drops;
  std::shared_ptr<game::MapActionRuleSO> rule;
};

TEST_F(MapSearchRecordTest, KeysSeparateEachSearchAndEachClearedEncounter) {
  auto action = [](std::string payload) {
    return game::MapNodeActionConfig::Create(game::MapNodeActionType::Search, "Search",
                                             std::move(payload), true, false);
  };
  const auto plain = action("");
  const auto blank = action("  ");
  const auto loot = action("encounterLoot:enc_0007");
  const auto named = action("crate");
  EXPECT_EQ(map->BuildSearchActionKey("n1", &plain), "test|n1|search");
  EXPECT_EQ(map->BuildSearchActionKey("n1", &blank), "test|n1|search");
  EXPECT_EQ(map->BuildSearchActionKey("n1", &loot), "test|n1|encounterLoot|enc_0007");
  EXPECT_EQ(map->BuildSearchActionKey("n1", &named), "test|n1|search|crate");
  EXPECT_EQ(map->BuildSearchActionKey("", nullptr), "test|node|search");
  std::string encounter;
  EXPECT_TRUE(game::MapController::TryExtractEncounterLootEncounterId(
      "test|n1|encounterLoot|enc_0007", encounter));
  EXPECT_EQ(encounter, "enc_0007");
  EXPECT_FALSE(game::MapController::TryExtractEncounterLootEncounterId("test|n1|encounterLoot| ",
                                                                       encounter));
  EXPECT_FALSE(
      game::MapController::TryExtractEncounterLootEncounterId("test|n1|search", encounter));
}

// A seeded search makes a known record; items that do not fit are left out and leave a gap in
// the numbering; the second opening returns the same record without drawing again.
TEST_F(MapSearchRecordTest, ScriptedSearchMakesAKnownRecordOnce) {
  eng::Random::Script(Search(3, {1, 2, 0}));  // half (8x3), huge (8x5: no room), a
  const auto record = map->GetOrCreateSearchRecord("test|n1|search", "n1");
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->gridData->Width(), 8);
  EXPECT_EQ(record->gridData->Height(), 6);
  EXPECT_EQ(Ids(*record),
            (std::vector<std::string>{"test|n1|search|item|0=half", "test|n1|search|item|2=a"}));
  EXPECT_EQ(record->gridData->Items().size(), 2u);
  EXPECT_EQ(record->entries[0].itemRuntime, record->gridData->Items()[0]->itemRuntime);
  EXPECT_FALSE(record->revealedOnce);

  eng::Random::Script({99.0});
  EXPECT_EQ(map->GetOrCreateSearchRecord("test|n1|search", "n1"), record);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 1u) << "a known record draws nothing";
  eng::Random::ClearScript();
  auto search =
      game::MapNodeActionConfig::Create(game::MapNodeActionType::Search, "Search", "", true, false);
  EXPECT_TRUE(map->HasSearchActionOpened("n1", search));
  EXPECT_FALSE(map->HasSearchActionOpened("n0", search));

  // A new map run and a disable both forget the records.
  ASSERT_TRUE(map->OpenMap("test"));
  EXPECT_TRUE(map->SearchLootByActionKey().empty());
  map->GetOrCreateSearchRecord("test|n1|search", "n1");
  map->GetGameObject().SetActive(false);
  EXPECT_TRUE(map->SearchLootByActionKey().empty());
}

// The main rolls stop at the target or at max(8, 8 x target) attempts; a table that never
// yields makes an empty record instead of rolling on.
TEST_F(MapSearchRecordTest, AttemptsAreBoundedWhenTheGateRarelyPasses) {
  drops->table->baseDropChance = 0.1f;
  std::vector<double> script{3};
  for (int i = 0; i < 24; ++i)
    if (i == 5 || i == 17)
      script.insert(script.end(), {0.05, 0, 0, 0});
    else
      script.push_back(0.9);
  eng::Random::Script(script);
  const auto drops3 = map->RollSearchDrops("n1");
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u) << "exactly 24 attempts";
  EXPECT_EQ(drops3.size(), 2u);
  eng::Random::ClearScript();

  drops->table->baseDropChance = 0.f;
  drops->table->typeBuckets[0].typeWeight = 0;
  eng::RandomScope seeded(7);
  const auto record = map->GetOrCreateSearchRecord("test|n0|search", "n0");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->entries.empty());
}

TEST_F(MapSearchRecordTest, MissingTableOrZeroTargetGivesAnEmptyRecord) {
  rule->searchDropCountRange = {0, 0};
  EXPECT_TRUE(map->RollSearchDrops("n1").empty());
  rule->searchDropTable = {};
  rule->searchDropCountRange = {2, 2};
  EXPECT_TRUE(map->RollSearchDrops("n1").empty());
  const auto record = map->GetOrCreateSearchRecord("test|n1|search", "n1");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->entries.empty());
  EXPECT_EQ(map->GetOrCreateSearchRecord("  ", "n1"), nullptr);
}

// The controller's base luck raises the tier; at the edge between two equally near tiers the
// first listed wins, beyond the last the last is used.
TEST_F(MapSearchRecordTest, SearchLuckMovesTheTierAtItsEdges) {
  drops->tiers->tiers = {{1, {{Rarity::Common, 1.f}}},
                         {3, {{Rarity::Rare, 1.f}}},
                         {5, {{Rarity::Epic, 1.f}, {Rarity::Common, 1.f}}}};
  const struct {
    int luck;
    std::string item;
  } cases[] = {{0, "a"}, {1, "a"}, {2, "half"}, {3, "half"}, {4, "huge"}, {60, "huge"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.luck);
    map->searchLuckTierOffset = c.luck;
    EXPECT_EQ(map->GetEffectiveSearchLuckTierOffset(), c.luck);
    eng::Random::Script(Search(1, {0}));
    const auto found = map->RollSearchDrops("n1");
    EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->itemID, c.item);
  }
  eng::Random::ClearScript();
}

TEST_F(MapSearchRecordTest, PickedFlagsFollowTheGridBothWays) {
  eng::Random::Script(Search(2, {0, 0}));
  const auto record = map->GetOrCreateSearchRecord("test|n1|search", "n1");
  eng::Random::ClearScript();
  ASSERT_EQ(record->entries.size(), 2u);
  const auto taken = record->gridData->Items()[0];
  record->gridData->RemoveItemData(taken);
  game::MapController::SyncSearchEntryPickedFlags(record.get());
  EXPECT_TRUE(record->entries[0].picked);
  EXPECT_FALSE(record->entries[1].picked);
  ASSERT_TRUE(record->gridData->AddItemData(taken, 5, 5));
  game::MapController::SyncSearchEntryPickedFlags(record.get());
  EXPECT_FALSE(record->entries[0].picked);
  game::MapController::SyncSearchEntryPickedFlags(nullptr);
}

// Collection bonuses: the extra-drop chance adds one item (never on a draw of exactly 1), and
// a cleared encounter's loot gets its per-kill bonus once, only while the encounter exists.
TEST_F(MapSearchRecordTest, CollectionBonusesAddExtraAndEncounterDrops) {
  auto& inventoryObject = GetScene().CreateObject("Inventory");
  auto& inventory = inventoryObject.AddComponent<game::InventoryManager>();
  auto bonus = std::make_shared<game::BuildingMaterialItemData>();
  bonus->id = bonus->itemID = bonus->name = "lucky_charm";
  bonus->itemType = ItemType::BuildingMaterial;
  bonus->isCollectible = true;
  bonus->collectibleEffects = {{game::CollectibleEffectType::SearchExtraDropChance, 0, 1.f},
                               {game::CollectibleEffectType::ExtraConsumableDropPerKill, 2, 0.f}};
  inventory.ItemList = {bonus, Def("potion", ItemType::Consumable, Rarity::Common)};
  auto& collection = AddCollection();
  map->inventory = inventory;
  std::string reason;
  ASSERT_TRUE(collection.TryCollect(bonus.get(), reason)) << reason;
  ASSERT_FLOAT_EQ(collection.CurrentSnapshot()->searchExtraDropChance, 1.f);

  // target 1: one main roll, the extra draw 0.5 < 1 and one extra roll.
  eng::Random::Script({1, 0.0, 0, 0, 0, 0.5, 0.0, 0, 0, 1});
  EXPECT_EQ(map->RollSearchDrops("n1").size(), 2u);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u);
  eng::Random::Script({1, 0.0, 0, 0, 0, 1.0});
  EXPECT_EQ(map->RollSearchDrops("n1").size(), 1u) << "a draw of exactly 1 adds nothing";
  eng::Random::ClearScript();

  // No encounter with that id: no bonus. The table has no consumables, so the bonus comes from
  // the definitions after 32 rolls.
  std::vector<std::shared_ptr<ItemData>> found;
  map->AppendEncounterCollectionBonusDrops("test|n1|encounterLoot|enc_missing", found);
  EXPECT_TRUE(found.empty());
  map->AppendExtraEncounterDropsByType(found, ItemType::Consumable, 2, 0);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->itemID, "potion");
}

}  // namespace
