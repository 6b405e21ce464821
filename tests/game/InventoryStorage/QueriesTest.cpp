/*
 * Exercises how the inventory manager creates runtimes and how its queries count, consume and
 * collect items held in the bag, in typed warehouse pages and in loose grids. Each test calls
 * Begin before it touches the storage, places pieces by hand, then asks manager->Queries() and
 * compares counts, entries and events. Drain hands back the events recorded since its last call,
 * so a bare Drain() before an action discards what the setup raised and the next one shows that
 * action alone. Collecting also needs the service that Collection() supplies; without it every
 * attempt with a valid item is refused.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipItemRuntime.h"
#include "tests/game/InventoryStorage/StorageFixture.h"

namespace game::storagetest {
namespace {

// The helpers are protected because TEST_F bodies are subclasses of the fixture, and CollectTest
// below extends this class as well.
class QueriesTest : public StorageFixture {
 protected:
  // A definition may list several contributions, even of one kind, so a test can mix positive and
  // negative amounts of the same material.
  std::shared_ptr<MaterialItemData> Material(const std::string& id,
                                             std::vector<MaterialContribution> contributions) {
    auto m = Def<MaterialItemData>(id, ItemType::Material);
    m->contributions = std::move(contributions);
    return m;
  }

  // Mana and price are parameters because the choice of the best potion compares exactly these
  // two, mana first.
  std::shared_ptr<ConsumableItemData> ManaPotion(const std::string& id, float mana, int price) {
    auto c = Def<ConsumableItemData>(id, ItemType::Consumable);
    c->price = price;
    ConsumableEffectEntry e;
    e.effectType = ConsumableEffectType::RestoreMana;
    e.value = mana;
    c->effects = {e};
    return c;
  }

  std::shared_ptr<CharacterRuntime> Caster() {
    auto runtime = testkit::Kit::Runtime(kit.Template("caster"));
    // Mana starts at zero so that a potion has something to restore; a caster with full mana is
    // refused the use.
    runtime->Stats()->CurrentMana = 0.0f;
    return runtime;
  }

  // Counts pieces rather than entries, across warehouse and bag: an entry with a count of 2 adds
  // 2.
  int Pieces(const std::shared_ptr<ItemData>& d) { return manager->Queries().GetItemCount(d); }
};

TEST_F(QueriesTest, CreationRollsOnlyWhenAskedAndAPoolIsSet) {
  Begin();
  auto armour = Def<EquipmentData>("armour", ItemType::Equipment, 2, 2, Rarity::Legendary);
  auto plain = Def("rock", ItemType::Material);
  auto made = manager->CreateRuntimeFromDefinition(armour, true);
  auto equip = std::dynamic_pointer_cast<EquipItemRuntime>(made);
  ASSERT_NE(equip, nullptr);
  // Asking for a roll is not enough: the flag is true here, yet without a pool the piece stays
  // bare.
  EXPECT_TRUE(equip->Affixes().empty());  // no pool set
  EXPECT_EQ(equip->Count(), 1);

  auto pool = std::make_shared<AffixPoolSO>();
  AffixDefinition def;
  // Armour is Legendary, above this minimum, so rarity does not rule the definitions out.
  def.minRarity = Rarity::Uncommon;
  pool->affixes = {def};
  AffixDefinition hp = def;
  hp.affixId = "Affix_Hp";
  hp.targetStat = StatType::MaxHealth;
  pool->affixes.push_back(hp);
  manager->affixPool = pool;
  eng::RandomScope scope(3);
  // Rolls vary, so the bound is checked over many drops. It is an upper limit only: a drop without
  // affixes passes too.
  for (int i = 0; i < 50; ++i) {
    auto rolled =
        std::dynamic_pointer_cast<EquipItemRuntime>(manager->CreateRuntimeForDrop(armour));
    ASSERT_NE(rolled, nullptr);
    EXPECT_LE(rolled->Affixes().size(), 2u);
  }
  // The reverse of the first check: the pool is set now, but the flag is false, so nothing is
  // rolled.
  EXPECT_TRUE(std::dynamic_pointer_cast<EquipItemRuntime>(
                  manager->CreateRuntimeFromDefinition(armour, false))
                  ->Affixes()
                  .empty());
  EXPECT_EQ(std::dynamic_pointer_cast<EquipItemRuntime>(manager->CreateRuntimeForDrop(plain)),
            nullptr);
  // A drop without a definition still yields a runtime object, so callers get no null back in this
  // case.
  EXPECT_NE(manager->CreateRuntimeForDrop(nullptr), nullptr);
}

TEST_F(QueriesTest, RawMaterialIsSpentCheapestFirstAcrossPages) {
  Begin();
  auto scrap = Material("scrap", {{MaterialKind::Iron, 2}, {MaterialKind::Wood, 1}});
  // The negative contribution must not lower the worth of a piece: an ingot counts as 5 Iron, not
  // 5 - 3 = 2.
  auto ingot = Material("ingot", {{MaterialKind::Iron, 5}, {MaterialKind::Iron, -3}});
  auto plank = Material("plank", {{MaterialKind::Wood, 3}});
  auto& pages = manager->MaterialInventoryData;
  auto ingotRuntime = Runtime(ingot);
  // The dearest piece lies on the first page on purpose. Spending in plain page order would take
  // it first, so the test can tell cheapest-first from page order.
  ASSERT_TRUE(pages[0]->TryAddItem(ingotRuntime));
  auto scrapA = Runtime(scrap);
  auto scrapB = Runtime(scrap);
  ASSERT_TRUE(pages[1]->TryAddItem(scrapA));
  ASSERT_TRUE(pages[2]->TryAddItem(scrapB));
  ASSERT_TRUE(pages[2]->TryAddItem(Runtime(plank, 2)));
  // Iron is 2 + 2 from the scraps plus 5 from the ingot, 9 in all. Wood is 1 + 1 from the scraps
  // plus 2 planks of 3, which makes 8.
  EXPECT_EQ(manager->Queries().GetWarehouseMaterialAmount(MaterialKind::Iron), 9);
  EXPECT_EQ(manager->Queries().GetWarehouseMaterialAmount(MaterialKind::Wood), 8);
  EXPECT_EQ(manager->Queries().GetWarehouseMaterialAmount(MaterialKind::None), 0);
  EXPECT_TRUE(manager->Queries().HasWarehouseMaterial(MaterialKind::Iron, 9));
  EXPECT_FALSE(manager->Queries().HasWarehouseMaterial(MaterialKind::Iron, 10));
  // A need of zero is met even for a kind that no stored piece contributes.
  EXPECT_TRUE(manager->Queries().HasWarehouseMaterial(MaterialKind::Chemical, 0));
  Drain();

  // 3 Iron: both pieces worth 2 (on pages 2 and 3) go; the piece worth 5 stays.
  EXPECT_TRUE(manager->Queries().TryConsumeWarehouseMaterial(MaterialKind::Iron, 3));
  // Two pages changed, but the whole consumption raises one event.
  EXPECT_EQ(Drain(), Events{"warehouse"});
  EXPECT_EQ(Pieces(scrap), 0);
  EXPECT_EQ(Pieces(ingot), 1);
  // 1 Iron more: the piece worth 5 goes, the surplus is lost.
  EXPECT_TRUE(manager->Queries().TryConsumeWarehouseMaterial(MaterialKind::Iron, 1));
  EXPECT_EQ(manager->Queries().GetWarehouseMaterialAmount(MaterialKind::Iron), 0);

  // Refusals change nothing and raise nothing.
  Drain();
  EXPECT_TRUE(manager->Queries().TryConsumeWarehouseMaterial(MaterialKind::Wood, 0));
  EXPECT_FALSE(manager->Queries().TryConsumeWarehouseMaterial(MaterialKind::None, 5));
  // The scraps took their Wood with them when they were spent for Iron, so 2 planks x 3 = 6 is
  // left and 7 is refused as a whole.
  EXPECT_FALSE(manager->Queries().TryConsumeWarehouseMaterial(MaterialKind::Wood, 7));
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(manager->Queries().GetWarehouseMaterialAmount(MaterialKind::Wood), 6);

  // Part of a multi-piece entry: the rest is written to the entry and its runtime.
  EXPECT_TRUE(manager->Queries().TryConsumeWarehouseMaterial(MaterialKind::Wood, 2));
  // The scrap that was first on this page is gone, so index 0 is now the plank entry. Needing 2
  // Wood costs one plank worth 3, and the count drops from 2 to 1.
  const auto& entry = pages[2]->Items()[0];
  EXPECT_EQ(entry->count, 1);
  EXPECT_EQ(entry->itemRuntime->Count(), 1);
}

TEST_F(QueriesTest, MaterialItemsComeFromTheirOwnPagesLastEntryFirst) {
  Begin();
  auto brick = Def<BuildingMaterialItemData>("brick", ItemType::BuildingMaterial);
  auto first = Runtime(brick, 2);
  // Two separate entries of one definition, so that the order in which they are used up can be
  // seen.
  auto last = Runtime(brick, 2);
  ASSERT_TRUE(manager->BuildingMaterialInventoryData[0]->TryAddItem(first));
  ASSERT_TRUE(manager->BuildingMaterialInventoryData[0]->TryAddItem(last));
  // A piece elsewhere is not counted.
  ASSERT_TRUE(manager->MaterialInventoryData[0]->TryAddItem(Runtime(brick)));
  EXPECT_EQ(manager->Queries().GetMaterialWarehouseItemCount(brick), 4);
  EXPECT_TRUE(manager->Queries().HasMaterialWarehouseItem(brick, 4));
  EXPECT_FALSE(manager->Queries().HasMaterialWarehouseItem(brick, 5));
  EXPECT_EQ(manager->Queries().GetMaterialWarehouseItemCount(nullptr), 0);
  Drain();
  EXPECT_FALSE(manager->Queries().TryConsumeMaterialWarehouseItem(brick, 5));
  EXPECT_TRUE(Drain().empty());
  // Taking 3 empties the last entry (2) and takes 1 from the first, which therefore survives with
  // 1. Front-first order would leave the other runtime.
  EXPECT_TRUE(manager->Queries().TryConsumeMaterialWarehouseItem(brick, 3));
  EXPECT_EQ(Drain(), Events{"warehouse"});
  ASSERT_EQ(manager->BuildingMaterialInventoryData[0]->Items().size(), 1u);
  EXPECT_EQ(manager->BuildingMaterialInventoryData[0]->Items()[0]->itemRuntime, first);
  EXPECT_EQ(first->Count(), 1);
  // The brick on the material page is outside the pages of its own type, so this consumption must
  // leave it alone.
  EXPECT_EQ(manager->MaterialInventoryData[0]->Items().size(), 1u);

  // Anywhere: the warehouse types in order, then the bag.
  ASSERT_TRUE(manager->TryStoreInBag(Runtime(brick)));
  // One brick is left on its own page, one on the material page and one in the bag: 3 places, all
  // reached by the query that looks anywhere.
  EXPECT_EQ(manager->Queries().GetItemCount(brick), 3);
  EXPECT_TRUE(manager->Queries().TryConsumeItem(brick, 3));
  EXPECT_EQ(manager->Queries().GetItemCount(brick), 0);
  EXPECT_FALSE(manager->Queries().TryConsumeItem(brick, 1));
  EXPECT_TRUE(manager->Queries().HasItem(brick, 0));
}

TEST_F(QueriesTest, ConsumingFromAGridRaisesTheEventOfThatGrid) {
  Begin();
  auto potion = Def("potion", ItemType::Consumable);
  auto inBag = Runtime(potion, 1);
  ASSERT_TRUE(manager->TryStoreInBag(inBag));
  auto onPage = Runtime(potion, 3);
  ASSERT_TRUE(manager->TryStoreInWarehouse(onPage));
  // This grid belongs to the test and not to the manager, so it is neither the bag nor a warehouse
  // page.
  auto loot = std::make_shared<InventoryGridData>(2, 2);
  auto inLoot = Runtime(potion, 1);
  ASSERT_TRUE(loot->TryAddItem(inLoot));
  Drain();

  // Three calls that must stay silent: more than the entry holds is refused, zero succeeds without
  // a change, and a runtime that lies in another grid is refused.
  EXPECT_FALSE(manager->Queries().TryConsumeRuntimeFromGrid(manager->BagInventoryData, inBag, 2));
  EXPECT_TRUE(manager->Queries().TryConsumeRuntimeFromGrid(manager->BagInventoryData, inBag, 0));
  EXPECT_FALSE(manager->Queries().TryConsumeRuntimeFromGrid(manager->BagInventoryData, onPage, 1));
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(manager->Queries().TryConsumeRuntimeFromGrid(manager->BagInventoryData, inBag, 1));
  EXPECT_EQ(Drain(), Events{"bag"});
  EXPECT_TRUE(manager->BagInventoryData->Items().empty());
  EXPECT_TRUE(
      manager->Queries().TryConsumeRuntimeFromGrid(manager->ConsumableInventoryData[0], onPage, 2));
  EXPECT_EQ(Drain(), Events{"warehouse"});
  // A partial take keeps the entry and writes 3 - 2 = 1 to the same runtime object.
  EXPECT_EQ(onPage->Count(), 1);
  // Consumption works on a foreign grid too, but there is no event to raise for it.
  EXPECT_TRUE(manager->Queries().TryConsumeRuntimeFromGrid(loot, inLoot, 1));
  EXPECT_TRUE(Drain().empty());
}

TEST_F(QueriesTest, BattleManaTakesTheWeakestThenCheapestAllowedPotion) {
  Begin();
  auto strong = ManaPotion("mana_strong", 50, 10);
  auto weakDear = ManaPotion("mana_weak", 20, 30);
  // The capitals differ from the allowed list on purpose, to show that ids are matched without
  // regard to case.
  auto weakCheap = ManaPotion("MANA_cheap", 20, 10);
  // Equal to the previous potion in mana and price, so only the position in the bag can decide
  // between them.
  auto sameAgain = ManaPotion("mana_cheap2", 20, 10);
  auto heal = Def<ConsumableItemData>("bandage", ItemType::Consumable);
  ConsumableEffectEntry healEffect;
  healEffect.effectType = ConsumableEffectType::Heal;
  healEffect.value = 30;
  heal->effects = {healEffect};
  const std::vector<std::string> allowed = {"mana_strong", "mana_weak", "mana_cheap",
                                            "mana_cheap2", "bandage",   " "};
  // The rows walk through the ranking: 20 mana beats 50 although it costs 30 against 10, then at
  // 20 mana the price of 10 wins, then the earlier bag entry. The expected id is spelled as in the
  // definition, not as in the allowed list.
  const struct {
    const char* name;
    std::vector<std::shared_ptr<ItemData>> bag;
    std::vector<std::string> allowedIds;
    const char* expected;  // "" when nothing is chosen
  } cases[] = {
      {"weaker wins", {strong, weakDear}, allowed, "mana_weak"},
      {"then cheaper", {weakDear, weakCheap}, allowed, "MANA_cheap"},
      {"then earliest", {sameAgain, weakCheap}, allowed, "mana_cheap2"},
      {"no mana, no choice", {heal}, allowed, ""},
      {"blank allowed id allows nothing", {strong}, {" ", ""}, ""},
      {"case-variant id allowed", {weakCheap}, {"mana_CHEAP"}, "MANA_cheap"},
      {"empty list", {strong}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty bag and a new caster, since a leftover potion or restored
    // mana would change the next choice.
    manager->ClearBagInventory();
    for (const auto& d : c.bag) ASSERT_TRUE(manager->TryStoreInBag(Runtime(d)));
    auto caster = Caster();
    EXPECT_EQ(manager->Queries().HasAllowedManaConsumableInBag(c.allowedIds, caster),
              *c.expected != 0);
    // Both outputs start with values that no case expects, which proves that a refusal also writes
    // them: 0 and an empty id.
    float restored = -1.0f;
    std::string consumed = "x";
    Drain();
    const size_t before = manager->BagInventoryData->Items().size();
    const size_t builds = bagView->built.size();
    EXPECT_EQ(manager->Queries().TryConsumeBestAllowedManaConsumableInBag(c.allowedIds, caster,
                                                                          restored, consumed),
              *c.expected != 0);
    EXPECT_EQ(consumed, c.expected);
    EXPECT_TRUE(Drain().empty());  // the bag view is rebuilt, but no bag event
    if (*c.expected) {
      EXPECT_EQ(manager->BagInventoryData->Items().size(), before - 1);
      EXPECT_GT(restored, 0.0f);
      // The view is rebuilt exactly once for a successful use.
      EXPECT_EQ(bagView->built.size(), builds + 1);
    } else {
      EXPECT_EQ(restored, 0.0f);
      EXPECT_EQ(manager->BagInventoryData->Items().size(), before);
    }
  }
  // The listed amount, not the mana gained.
  manager->ClearBagInventory();
  ASSERT_TRUE(manager->TryStoreInBag(Runtime(strong)));
  auto caster = Caster();
  // Only 5 mana is missing, yet the reported amount below is the full 50. This use also fills the
  // caster, which the refusal at the end relies on.
  caster->Stats()->CurrentMana = caster->Stats()->MaxMana.GetValue() - 5.0f;
  float restored = 0.0f;
  std::string consumed;
  ASSERT_TRUE(manager->Queries().TryConsumeBestAllowedManaConsumableInBag(allowed, caster, restored,
                                                                          consumed));
  EXPECT_EQ(restored, 50.0f);
  // A full caster cannot use it: the use is refused and nothing is taken.
  ASSERT_TRUE(manager->TryStoreInBag(Runtime(strong)));
  EXPECT_FALSE(manager->Queries().TryConsumeBestAllowedManaConsumableInBag(allowed, caster,
                                                                           restored, consumed));
  EXPECT_EQ(manager->BagInventoryData->Items().size(), 1u);
}

class CollectTest : public QueriesTest {
 protected:
  std::shared_ptr<BuildingMaterialItemData> Collectible(const std::string& id) {
    auto m = Def<BuildingMaterialItemData>(id, ItemType::BuildingMaterial);
    m->isCollectible = true;
    // Collecting one grants one extra warehouse page per type, a visible effect that the tests can
    // read from the page count.
    m->collectibleEffects = {{CollectibleEffectType::WarehousePageCountBonus, 1, 0.0f}};
    return m;
  }
};

TEST_F(CollectTest, RefusalReasonsInOrder) {
  Begin();
  std::string reason;
  // The empty pointer is spelled with its type because there is an overload taking an id string as
  // well. An invalid runtime is reported even before the missing service.
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse(std::shared_ptr<ItemRuntime>{}, reason));
  EXPECT_EQ(reason, "Item runtime is invalid.");
  auto lamp = Collectible("lamp");
  auto lampRuntime = Runtime(lamp);
  // The lamp is not stored either, so the message shows that the service is checked before the
  // place.
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse(lampRuntime, reason));
  EXPECT_EQ(reason, "CollectionBuffService is missing.");
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse("lamp", reason));
  EXPECT_EQ(reason, "CollectionBuffService is missing.");

  Collection();
  auto dull = Def<BuildingMaterialItemData>("dull", ItemType::BuildingMaterial);
  // This piece fails twice, being neither collectible nor stored; the first of the two is the one
  // reported.
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse(Runtime(dull), reason));
  EXPECT_EQ(reason, "Item is not collectible.");
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse(lampRuntime, reason));
  EXPECT_EQ(reason, "Selected item is not in warehouse.");
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse("nothing", reason));
  EXPECT_EQ(reason, "Item not found.");
  // The id is found despite its capitals, so the reason is the missing piece and not "Item not
  // found."
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse("LAMP", reason));
  EXPECT_EQ(reason, "Item is not in warehouse.");
  EXPECT_FALSE(manager->Queries().TryCancelCollection("lamp", true, reason));
  EXPECT_EQ(reason, "Item is not collected.");
  EXPECT_FALSE(collection->IsCollected("lamp"));
}

TEST_F(CollectTest, CollectingTakesThePieceAfterTheCollectionHasApplied) {
  Collection();
  Begin();
  auto lamp = Collectible("lamp");
  auto runtime = Runtime(lamp, 2);
  ASSERT_TRUE(manager->TryStoreInWarehouse(runtime));
  Drain();
  int piecesWhenCollected = 0;
  // The listener notes the count at the moment of the change. Reading 2 there proves that the
  // collection applies before the piece is taken.
  collection->OnCollectionChanged.Add([&] { piecesWhenCollected = runtime->Count(); });
  std::string reason;
  ASSERT_TRUE(manager->Queries().TryCollectFromWarehouse(runtime, reason)) << reason;
  EXPECT_EQ(reason, "");
  // Collection rebuild (the manager refreshes bag and pages), then the piece is taken.
  EXPECT_EQ(Drain(), (Events{"collection", "bag", "warehouse", "warehouse"}));
  EXPECT_EQ(piecesWhenCollected, 2);
  EXPECT_EQ(runtime->Count(), 1);
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Equipment), 4);
  // One lamp is still stored, so the refusal comes from the collected state and not from a lack of
  // pieces.
  EXPECT_FALSE(manager->Queries().TryCollectFromWarehouse(runtime, reason));
  EXPECT_EQ(reason, "Item is already collected.");

  // Cancel with return: the piece comes back, the bonus goes (pages stay).
  ASSERT_TRUE(manager->Queries().TryCancelCollection("LAMP", true, reason)) << reason;
  // One piece was left after collecting and one is returned, which gives 2.
  EXPECT_EQ(manager->Queries().GetMaterialWarehouseItemCount(lamp), 2);
  EXPECT_FALSE(collection->IsCollected("lamp"));
  EXPECT_EQ(manager->GetInventoryPageCount(ItemType::Equipment), 4);

  // By id: one piece is taken.
  ASSERT_TRUE(manager->Queries().TryCollectFromWarehouse("lamp", reason)) << reason;
  EXPECT_EQ(manager->Queries().GetMaterialWarehouseItemCount(lamp), 1);
  // Without return the collected piece is lost: the count stays at 1.
  ASSERT_TRUE(manager->Queries().TryCancelCollection("lamp", false, reason));
  EXPECT_EQ(manager->Queries().GetMaterialWarehouseItemCount(lamp), 1);
}

}  // namespace
}  // namespace game::storagetest
