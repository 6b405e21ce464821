/*
 * Checks how a building finds its next level and what an upgrade costs, refuses, restores and
 * announces. The first test exercises a definition alone; the others install definitions and saved
 * states through Use, call CanUpgrade or TryUpgrade on the manager, and then read the level, gold,
 * stock, unlocks or event log. Since the manager works on the fixture's real wallet and warehouse,
 * whatever one attempt spends is visible to the next one in the same test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Buildings/BuildingViewBase.h"
#include "tests/game/Buildings/BaseFixture.h"

namespace game::basetest {
namespace {

using Strings = std::vector<std::string>;

TEST(BuildingDefinition, LevelLookupUsesOwnLevelThenPosition) {
  BuildingDefinitionSO d;
  d.levels.resize(3);
  d.levels[0].level = 3;
  d.levels[1].level = 1;
  d.levels[2].level = 2;
  // Level 2 sits at index 2, while its position would be index 1, so this passes only if the
  // entry's own number is tried before the position.
  EXPECT_EQ(d.GetLevelConfig(2), &d.levels[2]);
  EXPECT_EQ(d.GetLevelConfig(3), &d.levels[0]);
  // No entry is numbered 4 and position 4 lies past the three entries, so both lookups miss. Zero
  // and negative levels give null too.
  EXPECT_EQ(d.GetLevelConfig(4), nullptr);
  EXPECT_EQ(d.GetLevelConfig(0), nullptr);
  EXPECT_EQ(d.GetLevelConfig(-1), nullptr);

  // With levels 1 and 5, asking for 2 matches no number and falls back to the second entry, which
  // is level 5. Asking for 6 finds neither a number nor a position.
  BuildingDefinitionSO gap;
  gap.levels.resize(2);
  gap.levels[0].level = 1;
  gap.levels[1].level = 5;
  EXPECT_EQ(gap.GetLevelConfig(2), &gap.levels[1]);  // positional fallback
  EXPECT_EQ(gap.GetLevelConfig(5), &gap.levels[1]);
  EXPECT_EQ(gap.GetLevelConfig(6), nullptr);

  // The initial level is clamped to the range from 0 to the number of entries, here 3: -1 becomes
  // 0, 2 stays, and 9 becomes 3.
  for (auto [authored, expected] : {std::pair{-1, 0}, {2, 2}, {9, 3}}) {
    d.initialLevel = authored;
    EXPECT_EQ(d.InitialLevel(), expected) << authored;
  }
  d.name = "asset";
  EXPECT_EQ(d.DisplayName(), "asset");
  // A display name of spaces only counts as unset, so the asset name still shows.
  d.displayName = "  ";
  EXPECT_EQ(d.DisplayName(), "asset");
  d.displayName = "指挥部";
  EXPECT_EQ(d.DisplayName(), "指挥部");
}

class BuildingUpgrade : public BaseFixture {};

// Every path of one upgrade: what it needs, what the player owns, the verdict and what is left.
TEST_F(BuildingUpgrade, PathsAsATable) {
  auto iron = Raw("iron", MaterialKind::Iron);
  auto brick = Brick("brick");
  struct Case {
    const char* name;
    // The entry that leads from level 1 to level 2; each row starts with the building at level 1.
    BuildingLevelConfig next;
    int64_t gold;
    int ironOwned;
    int bricksOwned;
    bool ok;
    const char* reason;
    int64_t goldAfter;
    int ironAfter;
    int bricksAfter;
  };
  // Refusals name the shortfall, not the full price: needing 10 iron with 7 in stock reports "Iron
  // x3", and needing 3 bricks with 1 reports "brick x2". A refused row expects the gold and stock
  // it began with, while a paid row expects the difference, such as 7 iron minus 5 leaving 2.
  const std::vector<Case> cases = {
      {"gold only", Level(2, 100), 150, 0, 0, true, "", 50, 0, 0},
      {"free level with an empty wallet", Level(2, 0), 0, 0, 0, true, "", 0, 0, 0},
      {"gold short", Level(2, 100), 99, 0, 0, false, "Not enough gold.", 99, 0, 0},
      {"material value", Level(2, 100, {{MaterialKind::Iron, 5}}), 100, 7, 0, true, "", 0, 2, 0},
      {"material value short", Level(2, 100, {{MaterialKind::Iron, 10}}), 100, 7, 0, false,
       "Not enough material value: Iron x3.", 100, 7, 0},
      {"material item", Level(2, 10, {}, {Cost(brick, 2)}), 10, 0, 3, true, "", 0, 0, 1},
      {"material item short", Level(2, 10, {}, {Cost(brick, 3)}), 10, 0, 1, false,
       "Not enough material: brick x2.", 10, 0, 1},
      {"all three", Level(2, 10, {{MaterialKind::Iron, 2}}, {Cost(brick, 1)}), 10, 2, 1, true, "",
       0, 0, 0},
      {"all three, gold short", Level(2, 10, {{MaterialKind::Iron, 2}}, {Cost(brick, 1)}), 9, 2, 1,
       false, "Not enough gold.", 9, 2, 1},
      {"skipped entries are neither checked nor paid",
       Level(2, 5, {{MaterialKind::None, 9}, {MaterialKind::Iron, 0}},
             {Cost(nullptr, 4), Cost(brick, 0)}),
       5, 0, 0, true, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading an empty state drops what the previous row left in the warehouse, so the expected
    // amounts depend on this row alone.
    inventory->LoadInventoryState(nullptr, {}, {}, {}, {}, {}, {});
    inventory->RefreshWarehouseCapacity();
    if (c.ironOwned) Own(iron, c.ironOwned);
    if (c.bricksOwned) Own(brick, c.bricksOwned);
    wallet->Set(ResourceType::Gold, c.gold);
    // The free level 1 entry only fills the first place, so that the entry under test is the one
    // found for level 2.
    Use({Building("hall", {Level(1, 0), c.next})}, {{"hall", 1, true}});

    // Starts with leftover text to prove that a successful call clears the reason instead of
    // leaving the caller's old one.
    std::string reason = "stale";
    // The check must not spend anything: it runs before the real attempt on the same stock. In the
    // first row 150 gold must end at 50, so the price of 100 is taken once over both calls.
    EXPECT_EQ(buildings->CanUpgrade("hall", reason), c.ok);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(buildings->TryUpgrade("hall", reason), c.ok);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(buildings->GetCurrentLevel("hall"), c.ok ? 2 : 1);
    EXPECT_EQ(wallet->Get(ResourceType::Gold), c.goldAfter);
    EXPECT_EQ(inventory->Queries().GetWarehouseMaterialAmount(MaterialKind::Iron), c.ironAfter);
    EXPECT_EQ(Owned(brick), c.bricksAfter);
  }
}

TEST_F(BuildingUpgrade, RefusalReasonsInCheckOrder) {
  wallet->Set(ResourceType::Gold, 1000);
  // The vault's next level is free, so only its lock can refuse it. The ghost has a saved state
  // but no definition.
  Use({Building("hall", {Level(1, 0)}), Building("vault", {Level(1, 0)})},
      {{"hall", 1, true}, {"vault", 0, false}, {"ghost", 2, true}});

  // The id is checked first, then the definition, the lock and the next level. Ids are case
  // sensitive, so "Hall" does not find "hall", and an id of spaces counts as empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "BuildingId is empty."},
      {"   ", "BuildingId is empty."},
      {"ghost", "Building definition not found: ghost."},
      {"Hall", "Building definition not found: Hall."},
      {"vault", "Building is locked."},
      {"hall", "Already at max level."},
  };
  for (const auto& [id, expected] : cases) {
    std::string reason;
    EXPECT_FALSE(buildings->CanUpgrade(id, reason)) << id;
    EXPECT_EQ(reason, expected) << id;
    EXPECT_FALSE(buildings->TryUpgrade(id, reason)) << id;
    EXPECT_EQ(reason, expected) << id;
  }
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 1000);
  EXPECT_EQ(buildings->GetCurrentLevel("ghost"), 2);  // kept although nothing defines it
  // An id with neither a state nor a definition reads as level 0.
  EXPECT_EQ(buildings->GetCurrentLevel("nowhere"), 0);
}

TEST_F(BuildingUpgrade, MissingServicesRefuseWithTheirReason) {
  Use({Building("hall", {Level(1, 0, {{MaterialKind::Iron, 1}})})});
  std::string reason;
  // The inventory goes first, while the wallet is still there, so that its own message can show.
  // With both gone, the wallet is the one reported, which fixes the order of the two checks.
  GetScene().DestroyImmediate(inventory->GetGameObject());
  EXPECT_FALSE(buildings->CanUpgrade("hall", reason));
  EXPECT_EQ(reason, "InventoryManager is missing.");
  GetScene().DestroyImmediate(wallet->GetGameObject());
  EXPECT_FALSE(buildings->TryUpgrade("hall", reason));
  EXPECT_EQ(reason, "ResourceService is missing.");
  EXPECT_EQ(buildings->GetCurrentLevel("hall"), 0);
}

// A level asking twice for one kind passes the per-entry check but cannot be paid in full: the
// player keeps the gold and every piece already taken.
TEST_F(BuildingUpgrade, RefusedHalfwayKeepsEveryMaterial) {
  auto iron = Raw("iron", MaterialKind::Iron);
  auto brick = Brick("brick");
  // Iron is stored as two entries, 4 and 3, so taking 5 has to draw on both, and a rollback has to
  // bring back the total of 7.
  Own(iron, 4);
  Own(iron, 3);
  Own(brick, 2);
  wallet->Set(ResourceType::Gold, 100);

  struct Case {
    const char* name;
    BuildingLevelConfig next;
    const char* reason;
  };
  // In the first case each demand for 5 fits the 7 in stock when checked alone, but after the
  // first payment only 2 are left. In the second case 6 iron and 2 bricks are already taken when
  // the third brick is missing, so both kinds must be put back.
  const std::vector<Case> cases = {
      {"value twice", Level(1, 40, {{MaterialKind::Iron, 5}, {MaterialKind::Iron, 5}}),
       "Material value consume failed."},
      {"item twice after a value",
       Level(1, 40, {{MaterialKind::Iron, 6}}, {Cost(brick, 2), Cost(brick, 1)}),
       "Material consume failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Use replaces the building but not the stock or the gold, so the second case also relies on
    // the first one having been fully undone.
    Use({Building("hall", {c.next})});
    std::string reason;
    // The check has to pass here; otherwise the refusal below would come from the check and never
    // reach the payment and its rollback.
    ASSERT_TRUE(buildings->CanUpgrade("hall", reason)) << reason;
    EXPECT_FALSE(buildings->TryUpgrade("hall", reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(buildings->GetCurrentLevel("hall"), 0);
    EXPECT_EQ(wallet->Get(ResourceType::Gold), 100);
    EXPECT_EQ(inventory->Queries().GetWarehouseMaterialAmount(MaterialKind::Iron), 7);
    EXPECT_EQ(Owned(brick), 2);
    // Every piece is back in a cell of its own: a second identical try behaves the same.
    EXPECT_FALSE(buildings->TryUpgrade("hall", reason));
    EXPECT_EQ(inventory->Queries().GetWarehouseMaterialAmount(MaterialKind::Iron), 7);
    EXPECT_EQ(Owned(brick), 2);
    EXPECT_EQ(events.back(), "wallet");  // the refund comes after the restored warehouse
  }
}

// Repeated or falling level values must not charge for an upgrade that keeps or lowers the level.
TEST_F(BuildingUpgrade, LevelThatWouldNotRiseCountsAsMax) {
  wallet->Set(ResourceType::Gold, 100);
  // "stuck" at level 1 finds no entry numbered 2 and falls back to the second one, again level 1.
  // "drop" at level 2 looks for 3 and falls back to the third entry, level 0. Neither is higher
  // than the current level, so there is no next level and no charge.
  Use({Building("stuck", {Level(1, 10), Level(1, 10)}),
       Building("drop", {Level(1, 10), Level(2, 10), Level(0, 10)})},
      {{"stuck", 1, true}, {"drop", 2, true}});
  for (const char* id : {"stuck", "drop"}) {
    std::string reason;
    EXPECT_FALSE(buildings->TryUpgrade(id, reason)) << id;
    EXPECT_EQ(reason, "Already at max level.");
    const BuildingLevelConfig* next = nullptr;
    EXPECT_FALSE(buildings->TryGetNextLevelConfig(id, next));
  }
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 100);
}

TEST_F(BuildingUpgrade, GapInLevelsJumpsToTheEntrysOwnLevel) {
  wallet->Set(ResourceType::Gold, 100);
  // At level 1 the manager asks for level 2 and gets the second entry by position. The building
  // takes that entry's number, 5, and then nothing is found for level 6.
  Use({Building("hall", {Level(1, 0), Level(5, 10)})}, {{"hall", 1, true}});
  std::string reason;
  ASSERT_TRUE(buildings->TryUpgrade("hall", reason)) << reason;
  EXPECT_EQ(buildings->GetCurrentLevel("hall"), 5);
  EXPECT_FALSE(buildings->CanUpgrade("hall", reason));
  EXPECT_EQ(reason, "Already at max level.");
}

// A view that records what the manager asks of it.
class RecordingView : public BuildingViewBase {
 public:
  std::string id;
  // Must be set before the manager calls the view, because the methods below write to it without a
  // null check.
  std::vector<std::string>* log = nullptr;
  std::string BuildingId() const override { return id; }
  std::string DisplayName() const override { return id; }
  ItemSubType CollectibleSubType() const override { return ItemSubType::None; }
  void ApplyLevel(int32_t level) override {
    // Logs the object's name instead of the building id, because the two views in the test share
    // one id.
    log->push_back("view " + GetGameObject().Name() + " " + std::to_string(level));
  }
  void RefreshView() override { log->push_back("refresh " + GetGameObject().Name()); }
};

TEST_F(BuildingUpgrade, EventOrderOfASuccessfulUpgrade) {
  auto iron = Raw("iron", MaterialKind::Iron);
  auto brick = Brick("brick");
  auto medkit = Brick("medkit");
  // Stock and gold match the price exactly, and the level uses every kind of payment and an
  // unlock, so one upgrade goes through each stage.
  Own(iron, 3);
  Own(brick, 1);
  wallet->Set(ResourceType::Gold, 50);
  auto level = Level(1, 50, {{MaterialKind::Iron, 3}}, {Cost(brick, 1)});
  level.unlockItems = {eng::AssetRef<ItemData>(medkit)};
  Use({Building("hall", {level})});

  auto& registered = GetScene().CreateObject("registered").AddComponent<RecordingView>();
  registered.id = "hall";
  registered.log = &events;
  auto& hidden = GetScene().CreateObject("hidden").AddComponent<RecordingView>();
  hidden.id = "hall";
  hidden.log = &events;
  // Hidden so that the test proves an inactive view still receives the new level.
  hidden.GetGameObject().SetActive(false);
  buildings->sceneViews = {&registered, &hidden};
  buildings->RegisterView(&registered);
  // Cleared once more so that entries written while the views were being set up cannot shift the
  // expected sequence.
  events.clear();

  std::string reason;
  // Expected order: gold is paid, then the iron value, then the brick, giving one wallet and two
  // warehouse entries. The unlock follows, then the registered view, then the upgrade event with
  // the level already stored, and last a pass over the scene views.
  ASSERT_TRUE(buildings->TryUpgrade("hall", reason)) << reason;
  // The scene pass finds both views; the hidden one is indexed last and is now the registered one.
  EXPECT_EQ(events,
            (Strings{"wallet", "warehouse", "warehouse", "unlock medkit", "view registered 1",
                     "upgraded hall 1 stored 1", "view registered 1", "view hidden 1"}));
  EXPECT_TRUE(unlocks->IsUnlocked(medkit));
}

TEST_F(BuildingUpgrade, LoadKeepsLevelsAndRebuildsUnlocks) {
  auto a = Brick("a");
  auto b = Brick("b");
  auto c = Brick("c");
  auto start = Brick("start");
  unlocks->defaultUnlockedItems = {start};
  auto l1 = Level(1, 0);
  l1.unlockItems = {eng::AssetRef<ItemData>(a)};
  auto l2 = Level(2, 0);
  // Item a appears again at level 2 to check that a repeated unlock is counted once.
  l2.unlockItems = {eng::AssetRef<ItemData>(b), eng::AssetRef<ItemData>(a)};
  auto l3 = Level(3, 0);
  l3.unlockItems = {eng::AssetRef<ItemData>(c)};
  Use({Building("hall", {l1, l2, l3}, 1), Building("yard", {Level(1, 0)}, 9)});
  EXPECT_EQ(buildings->GetCurrentLevel("yard"), 1);  // a new state at the clamped initial level
  EXPECT_TRUE(unlocks->IsUnlocked(a));
  EXPECT_FALSE(unlocks->IsUnlocked(b));
  std::string reason;
  // Two free upgrades take the hall from 1 to 3, which unlocks b and then c.
  ASSERT_TRUE(buildings->TryUpgrade("hall", reason));
  ASSERT_TRUE(buildings->TryUpgrade("hall", reason));
  EXPECT_TRUE(unlocks->IsUnlocked(c));

  // A load back to level 2: c was unlocked by an upgrade the save does not cover and is gone.
  buildings->LoadRuntimeStates({{"hall", 2, true}, {" ", 4, true}, {"old", 7, false}});
  EXPECT_EQ(buildings->GetCurrentLevel("hall"), 2);
  // The yard is absent from this save, so it gets a new state at its initial level of 9, clamped
  // to its single level.
  EXPECT_EQ(buildings->GetCurrentLevel("yard"), 1);
  EXPECT_EQ(buildings->GetCurrentLevel("old"), 7);
  EXPECT_TRUE(unlocks->IsUnlocked(start));
  EXPECT_TRUE(unlocks->IsUnlocked(a));
  EXPECT_TRUE(unlocks->IsUnlocked(b));
  EXPECT_FALSE(unlocks->IsUnlocked(c));
  // Exactly start, a and b: the default item is put back, and a counts once although levels 1 and
  // 2 both list it.
  EXPECT_EQ(unlocks->GetUnlockedItems().size(), 3u);
  Strings ids;
  for (const auto& s : buildings->GetRuntimeStatesSnapshot()) ids.push_back(s.buildingId);
  // The entry with the blank id is dropped, the undefined "old" is kept, and the yard's new state
  // is included.
  EXPECT_EQ(ids, (Strings{"hall", "old", "yard"}));

  // A saved level above the list is kept; unlocks stop at the last level.
  buildings->LoadRuntimeStates({{"hall", 9, true}});
  EXPECT_EQ(buildings->GetCurrentLevel("hall"), 9);
  EXPECT_TRUE(unlocks->IsUnlocked(c));
  EXPECT_FALSE(buildings->CanUpgrade("hall", reason));
  EXPECT_EQ(reason, "Already at max level.");
}

TEST_F(BuildingUpgrade, LaterDefinitionWithTheSameIdWins) {
  wallet->Set(ResourceType::Gold, 100);
  // The price tells which definition is in use: 100 minus 30 leaves 70, while the first one would
  // leave 90. Both share one id and so one state.
  Use({Building("hall", {Level(1, 10)}), Building("hall", {Level(1, 30)})});
  std::string reason;
  ASSERT_TRUE(buildings->TryUpgrade("hall", reason));
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 70);
  EXPECT_EQ(buildings->GetRuntimeStatesSnapshot().size(), 1u);
}

TEST_F(BuildingUpgrade, UnlockServiceKeysAndCounts) {
  auto a = Brick("a");
  auto blank = std::make_shared<ItemData>();
  // Only the name is set, so the key has to fall back to it.
  blank->name = "asset_only";
  // The result counts new unlocks: the first a counts, the repeated one is already unlocked, and
  // null is skipped.
  EXPECT_EQ(unlocks->UnlockItems({a, a, nullptr}), 1);
  EXPECT_TRUE(unlocks->UnlockItem(blank));
  EXPECT_EQ(BuildingUnlockService::GetItemKey(blank.get()), "asset_only");
  EXPECT_FALSE(unlocks->IsUnlocked(nullptr));
  EXPECT_EQ(unlocks->UnlockItems({}), 0);
}

}  // namespace
}  // namespace game::basetest
