/*
 * Exercises the service that turns collected building materials into one snapshot of summed
 * bonuses and passes it on to characters, equipment levels, warehouse pages and the bag.
 * Collecting, cancelling and restoring change the list of records, after which the snapshot is
 * built again from the definitions those records resolve to. Listeners hear of it through an event
 * within the same call. Most tests define materials, create the service with Collection and then
 * read the snapshot. The start-order test builds its own engine, because there the order of
 * creation is the subject.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/Inventory/CollectionBuffService.h"
#include "tests/game/InventoryStorage/StorageFixture.h"

namespace game::storagetest {
namespace {

using Kind = CollectibleEffectType;

class CollectionTest : public StorageFixture {
 protected:
  // Def registers the definition under its id, so a test can drop the returned pointer and still
  // have a record with that id resolve.
  std::shared_ptr<BuildingMaterialItemData> Material(
      const std::string& id, std::vector<CollectibleEffectEntry> effects,
      ItemSubType sub = ItemSubType::BuildingCommon) {
    auto m =
        Def<BuildingMaterialItemData>(id, ItemType::BuildingMaterial, 1, 1, Rarity::Common, sub);
    m->isCollectible = true;
    m->collectibleEffects = std::move(effects);
    return m;
  }
  // Needs Collection() to have run first. A failed ASSERT leaves just this helper, so the calling
  // test carries on after the failure is recorded.
  void Collect(const std::shared_ptr<BuildingMaterialItemData>& m) {
    std::string reason;
    ASSERT_TRUE(collection->TryCollect(m.get(), reason)) << reason;
  }
  // Fetches the current snapshot on each call, so checks made after a collect or cancel see the
  // new sums.
  const CollectionBuffSnapshot& Snap() { return *collection->CurrentSnapshot(); }
  // Counts the modifiers this service put on a stat. Searching backwards from position 0 makes
  // rfind a plain prefix test.
  static int CollectionModifiers(const CharacterStat& stat) {
    int n = 0;
    for (const auto& m : stat.StatModifiers()) {
      if (m->SourceID.rfind("Collection:", 0) == 0) ++n;
    }
    return n;
  }
};

// An effect entry has an integer and a float, and its kind decides which one counts. Here 0.1 +
// 0.15 gives 0.25 and 1 - 3 gives -2, with no lower limit at zero.
TEST_F(CollectionTest, SnapshotSumsOnlyTheFieldOfEachKind) {
  Material("a", {{Kind::MapMoveSpeedPercent, 0, 0.1f}, {Kind::BagLevelBonus, 1, 0.0f}});
  Material("b", {{Kind::MapMoveSpeedPercent, 0, 0.15f}, {Kind::BagLevelBonus, -3, 0.0f}});
  // Wrong field for the kind, or an unknown kind: nothing.
  Material("c", {{Kind::DropRarityTierOffset, 0, 2.0f},
                 {Kind::BattleExpPercent, 4, 0.0f},
                 {static_cast<Kind>(40), 7, 0.7f},
                 {Kind::SearchExtraDropChance, 0, 0.001f}});
  // Material "c" still adds its valid 0.001 search chance: a wrong entry is skipped by itself and
  // does not void the rest of the item.
  Collection({{"a", 1}, {"b", 1}, {"c", 1}, {"gone", 1}});
  EXPECT_FLOAT_EQ(Snap().mapMoveSpeedPercent, 0.25f);
  EXPECT_EQ(Snap().bagLevelBonus, -2);
  EXPECT_EQ(Snap().dropRarityTierOffset, 0);
  EXPECT_EQ(Snap().battleExpPercent, 0.0f);
  EXPECT_FLOAT_EQ(Snap().searchExtraDropChance, 0.001f);
  // An id that does not resolve stays collected and counts for nothing.
  EXPECT_TRUE(collection->IsCollected("gone"));
  EXPECT_EQ(collection->GetCollectedItems().size(), 4u);
  EXPECT_EQ(manager->CurrentBagLevel(), 1);  // a negative sum adds nothing to the bag
}

TEST_F(CollectionTest, EveryKindReachesItsField) {
  const struct {
    Kind kind;
    // Returns float for integer fields too, so one comparison serves the whole table. The small
    // integers used here convert exactly.
    std::function<float(const CollectionBuffSnapshot&)> field;
  } cases[] = {
      {Kind::DropRarityTierOffset, [](auto& s) { return float(s.dropRarityTierOffset); }},
      {Kind::PlayerAttackBasePercent, [](auto& s) { return s.playerAttackBasePercent; }},
      {Kind::BattleExpPercent, [](auto& s) { return s.battleExpPercent; }},
      {Kind::SearchExtraDropChance, [](auto& s) { return s.searchExtraDropChance; }},
      {Kind::ExtraEquipmentDropPerKill, [](auto& s) { return float(s.extraEquipmentDropPerKill); }},
      {Kind::ExtraConsumableDropPerKill,
       [](auto& s) { return float(s.extraConsumableDropPerKill); }},
      {Kind::MapNodeRevealRadiusBonus, [](auto& s) { return float(s.mapNodeRevealRadiusBonus); }},
      {Kind::MapMoveSpeedPercent, [](auto& s) { return s.mapMoveSpeedPercent; }},
      {Kind::SearchScanSpeedPercent, [](auto& s) { return s.searchScanSpeedPercent; }},
      {Kind::MapExplorationTimePercent, [](auto& s) { return s.mapExplorationTimePercent; }},
      {Kind::EquipmentRequiredLevelOffset,
       [](auto& s) { return float(s.equipmentRequiredLevelOffset); }},
      {Kind::WarehousePageCountBonus, [](auto& s) { return float(s.warehousePageBonus); }},
      {Kind::BagLevelBonus, [](auto& s) { return float(s.bagLevelBonus); }},
      {Kind::PlayerPhysicalResistFlat, [](auto& s) { return float(s.playerPhysicalResistFlat); }},
      {Kind::PlayerIntelligencePercent, [](auto& s) { return s.playerIntelligencePercent; }},
      {Kind::PlayerMagicResistFlat, [](auto& s) { return float(s.playerMagicResistFlat); }},
      {Kind::PlayerMaxHealthPercent, [](auto& s) { return s.playerMaxHealthPercent; }},
      {Kind::PlayerMaxManaPercent, [](auto& s) { return s.playerMaxManaPercent; }},
      {Kind::PlayerDodgeRatePercent, [](auto& s) { return s.playerDodgeRatePercent; }},
      {Kind::PlayerAttackSpeedPercent, [](auto& s) { return s.playerAttackSpeedPercent; }},
      {Kind::PlayerCriticalRatePercent, [](auto& s) { return s.playerCriticalRatePercent; }},
      {Kind::PlayerCriticalDamagePercent, [](auto& s) { return s.playerCriticalDamagePercent; }},
  };
  Collection();
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Both numbers are filled in and differ, so a kind that reads the wrong one gives a wrong
    // value instead of a zero that might pass unnoticed.
    auto m = Material("m" + std::to_string(index++), {{c.kind, 3, 0.5f}});
    Collect(m);
    const bool integer = CollectibleEffectEntry::IsIntegerKind(c.kind);
    EXPECT_FLOAT_EQ(c.field(Snap()), integer ? 3.0f : 0.5f);
    std::string reason;
    // Cancelling brings the field back to zero, and it keeps later rows from adding to an earlier
    // sum.
    ASSERT_TRUE(collection->TryCancelCollection(m->itemID, reason));
    EXPECT_EQ(c.field(Snap()), 0.0f);
  }
}

// Each refusal has its own reason text and leaves the collected list as it was. Ids are compared
// without regard to case, and a blank id counts as empty.
TEST_F(CollectionTest, CollectAndCancelRefusals) {
  Collection();
  auto m = Material("Lamp", {{Kind::BattleExpPercent, 0, 0.1f}});
  auto plain = Def<BuildingMaterialItemData>("plain", ItemType::BuildingMaterial);
  // This one is marked collectible, so it gets past that check and fails on its id.
  auto blank = Material(" ", {});
  std::string reason;
  EXPECT_FALSE(collection->TryCollect(nullptr, reason));
  EXPECT_EQ(reason, "Item is null.");
  EXPECT_FALSE(collection->TryCollect(plain.get(), reason));
  EXPECT_EQ(reason, "Item is not collectible.");
  EXPECT_FALSE(collection->TryCollect(blank.get(), reason));
  EXPECT_EQ(reason, "ItemID is empty.");
  Collect(m);
  EXPECT_TRUE(collection->IsCollected("LAMP"));
  EXPECT_FALSE(collection->IsCollected(" "));
  // A separate definition whose id differs from "Lamp" in case alone, so it counts as the same
  // item.
  auto variant = Material("lamp", {});
  EXPECT_FALSE(collection->TryCollect(variant.get(), reason));
  EXPECT_EQ(reason, "Item is already collected.");
  EXPECT_FALSE(collection->TryCancelCollection("", reason));
  EXPECT_EQ(reason, "ItemID is empty.");
  EXPECT_FALSE(collection->TryCancelCollection("other", reason));
  EXPECT_EQ(reason, "Item is not collected.");
  EXPECT_EQ(collection->GetCollectedItems().size(), 1u);
  // The record keeps the spelling it was collected with, whatever case later lookups use.
  EXPECT_EQ(collection->GetCollectedItems()[0].itemID, "Lamp");
}

// "A" and "a" are one id, so the later record with level 2 replaces the earlier one, and the blank
// id is dropped.
TEST_F(CollectionTest, AuthoredListKeepsTheLastOfDuplicates) {
  Collection({{"A", 1}, {" ", 1}, {"a", 2}, {"B", 1}});
  ASSERT_EQ(collection->GetCollectedItems().size(), 2u);
  EXPECT_EQ(collection->GetCollectedItems()[0].itemID, "a");
  EXPECT_EQ(collection->GetCollectedItems()[0].level, 2);
  EXPECT_EQ(collection->GetCollectedItems()[1].itemID, "B");
}

TEST_F(CollectionTest, PlayerModifiersFollowTheSnapshotOnTheWholeRoster) {
  auto active = Own("active");
  auto reserve = Own("reserve");
  // Just one of the two characters is in the active party. Both must get the same modifiers, so
  // the service cannot work from the party list.
  Players().activePartyCharacterIds = {active->CharacterId()};
  auto m = Material("med", {{Kind::PlayerMaxHealthPercent, 0, 0.2f},
                            {Kind::PlayerPhysicalResistFlat, 4, 0.0f},
                            {Kind::PlayerAttackBasePercent, 0, 0.1f}});
  Collection();
  reserve->Stats()->CurrentHealth = 50.0f;
  Collect(m);
  // The effect adds 0, so the totals stay put while the modifiers are applied a second time. If
  // the old ones were not removed first, the count below would be 2 and the maximum 140 or more.
  Collect(Material("med2", {{Kind::PlayerMaxHealthPercent, 0, 0.0f}}));  // rebuilds again
  for (const auto& runtime : {active, reserve}) {
    auto& stats = *runtime->Stats();
    EXPECT_FLOAT_EQ(stats.MaxHealth.GetValue(), 120.0f);
    EXPECT_EQ(CollectionModifiers(stats.MaxHealth), 1);
    EXPECT_FLOAT_EQ(stats.PhysicalResist.GetValue(), 4.0f);
    EXPECT_FLOAT_EQ(stats.Attack.GetValue(), 11.0f);
    const auto& mod = stats.MaxHealth.StatModifiers().back();
    EXPECT_EQ(mod->SourceID, "Collection:PlayerMaxHealthPercent");
    EXPECT_EQ(mod->SourceType, StatModSourceType::Collection);
    EXPECT_EQ(mod->Duration, StatModDuration::Permanent);
  }
  // Health keeps its share of the maximum: 50 of 100 becomes 60 of 120. The second rebuild must
  // not scale it again.
  EXPECT_FLOAT_EQ(reserve->Stats()->CurrentHealth, 60.0f);

  std::string reason;
  ASSERT_TRUE(collection->TryCancelCollection("med", reason));
  // "med2" is still collected with its 0 percent, so a sum of zero leaves no modifier on the stat
  // at all.
  EXPECT_EQ(CollectionModifiers(reserve->Stats()->MaxHealth), 0);
  EXPECT_EQ(CollectionModifiers(reserve->Stats()->PhysicalResist), 0);
  EXPECT_FLOAT_EQ(reserve->Stats()->CurrentHealth, 50.0f);

  // A recruit gets the modifiers when they are re-applied.
  Collect(m);
  auto recruit = Own("recruit");
  // Joining the roster does not by itself apply the current bonuses; the call below does.
  EXPECT_EQ(CollectionModifiers(recruit->Stats()->MaxHealth), 0);
  collection->ReapplyCurrentBuffToPlayers();
  EXPECT_EQ(CollectionModifiers(recruit->Stats()->MaxHealth), 1);
}

// The result fits max(1, max(1, required) + offset). For 3 with -5 the sum is -2, raised to 1. For
// -7 with +1 the item's level is raised to 1 first, giving 2 and not 1.
TEST_F(CollectionTest, RequiredLevelAndPageBonus) {
  EquipmentData gear;
  gear.requiredLevel = 3;
  EXPECT_EQ(CollectionBuffService::GetEffectiveRequiredLevel(&gear), 3);  // no service
  // Null gear gives the lowest level, 1, so callers get a usable number.
  EXPECT_EQ(CollectionBuffService::GetEffectiveRequiredLevel(nullptr), 1);
  Collection();
  const struct {
    int offset;
    int required;
    int expected;
  } cases[] = {{-5, 3, 1}, {2, 0, 3}, {0, 4, 4}, {1, -7, 2}};
  int index = 0;
  for (const auto& c : cases) {
    auto m = Material("lvl" + std::to_string(index++),
                      {{Kind::EquipmentRequiredLevelOffset, c.offset, 0.0f}});
    Collect(m);
    gear.requiredLevel = c.required;
    EXPECT_EQ(CollectionBuffService::GetEffectiveRequiredLevel(&gear), c.expected);
    EXPECT_EQ(collection->GetEffectiveEquipmentRequiredLevel(&gear), c.expected);
    std::string reason;
    // Offsets of collected items add up, so each row must remove its own before the next.
    collection->TryCancelCollection(m->itemID, reason);
  }
  Collect(Material("pages", {{Kind::WarehousePageCountBonus, 2, 0.0f}}));
  // The page bonus is the same for all eight item type values tried here.
  for (int type = 0; type < 8; ++type) {
    EXPECT_EQ(collection->GetWarehousePageBonus(static_cast<ItemType>(type)), 2) << type;
  }
}

// The bonus of 2 takes the bag from level 1 to 3, so from 4 x 4 to 5 x 5, before TryCollect
// returns. The order of events is part of the check: the collection changes first, then the bag,
// then the warehouse.
TEST_F(CollectionTest, BagBonusResizesTheBagWithinTheCollectCall) {
  Collection();
  Begin();
  manager->RefreshBagCapacity();
  auto bag = manager->BagInventoryData;
  auto carried = Runtime(Def("carried", ItemType::Material));
  Place(*bag, carried, 3, 3);
  auto m = Material("backpack", {{Kind::BagLevelBonus, 2, 0.0f}});
  Drain();
  Collect(m);
  EXPECT_EQ(Drain(), (Events{"collection", "bag", "warehouse"}));
  EXPECT_EQ(manager->BagInventoryData, bag);
  EXPECT_EQ(bag->Width(), 5);
  EXPECT_EQ(bag->Height(), 5);
  EXPECT_EQ(bag->ItemSlot(3, 3)->itemRuntime, carried);
}

TEST(CollectionStartOrder, RecordsCountEvenWhenTheInventoryWakesLater) {
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
  auto& scene = engine.GetScene();
  auto& collectionObject = scene.CreateObject("Collection");
  // Inactive while it is being set up, so the records are in place before the service wakes.
  collectionObject.SetActive(false);
  auto& service = collectionObject.AddComponent<CollectionBuffService>();
  service.collectedItems = {{"map", 1}};
  collectionObject.SetActive(true);  // wakes before any inventory service exists
  // The record is there, but no item list exists to resolve "map", so it counts for nothing yet.
  EXPECT_EQ(service.CurrentSnapshot()->mapNodeRevealRadiusBonus, 0);

  auto& manager = scene.CreateObject("Inventory").AddComponent<InventoryManager>();
  auto map = std::make_shared<BuildingMaterialItemData>();
  map->id = map->itemID = "map";
  map->itemType = ItemType::BuildingMaterial;
  map->isCollectible = true;
  map->collectibleEffects = {{CollectibleEffectType::MapNodeRevealRadiusBonus, 2, 0.0f}};
  manager.ItemList = {map};
  // One step is enough for the service to count its records again, now that the definition can be
  // found.
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(service.CurrentSnapshot()->mapNodeRevealRadiusBonus, 2);
}

// Restoring replaces the list, so "c" goes. Of "a" and "A" the later one stays in its later place,
// which leaves B, A. The sum is 2 + 1 = 3; counting "a" twice would give 4.
TEST_F(CollectionTest, SavedRecordsRestoreAndRebuildOnce) {
  auto a = Material("a", {{Kind::MapNodeRevealRadiusBonus, 1, 0.0f}}, ItemSubType::BuildingLib);
  auto b = Material("b", {{Kind::MapNodeRevealRadiusBonus, 2, 0.0f}}, ItemSubType::BuildingLib);
  Material("c", {}, ItemSubType::BuildingElectric);
  Collection({{"c", 1}});
  Drain();
  collection->RestoreCollectedRecords({{"a", 1}, {"B", 1}, {"", 1}, {"A", 1}});
  // One event for the whole list, not one per record.
  EXPECT_EQ(Drain(), Events{"collection"});
  EXPECT_FALSE(collection->IsCollected("c"));
  EXPECT_EQ(Snap().mapNodeRevealRadiusBonus, 3);
  const auto captured = collection->CaptureCollectedRecords();
  ASSERT_EQ(captured.size(), 2u);
  EXPECT_EQ(captured[0].itemId, "B");
  EXPECT_EQ(captured[1].itemId, "A");
  EXPECT_EQ(collection->GetCollectedCountByBuildingSubType(ItemSubType::BuildingLib), 2);
  // The materials come in record order, b before a, and resolve although the records spell their
  // ids in capitals.
  EXPECT_EQ(collection->GetCollectedItemsByBuildingSubType(ItemSubType::BuildingLib),
            (std::vector<std::shared_ptr<BuildingMaterialItemData>>{b, a}));
  EXPECT_EQ(collection->GetCollectedCountByBuildingSubType(ItemSubType::BuildingElectric), 0);
}

}  // namespace
}  // namespace game::storagetest
