/*
 * Loads the real Items folder from the data path and checks that the authored items leave no gaps.
 * Each test walks the item list once, sorts items by their class with a dynamic cast, and gathers
 * what it finds in sets. Those sets are then compared with fixed numeric ranges, so a failure
 * prints the number for which no item exists. The fixture loads the folder anew for each test, and
 * a failed load stops the test before its body runs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Scene/GameAssetTypes.h"

namespace game {
namespace {

class EquipmentContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type names in the JSON can only be turned into objects once the types are registered, so
    // this comes before the load.
    RegisterGameAssetTypes(database);
    std::string error;
    ASSERT_TRUE(database.LoadFolder(eng::Paths::Combine(eng::Paths::DataPath(), "Items"), &error))
        << error;
    items = database.Get<ItemDatabaseSO>("ItemDatabase");
    ASSERT_NE(items, nullptr);
  }
  eng::AssetDatabase database;
  std::shared_ptr<ItemDatabaseSO> items;
};

TEST_F(EquipmentContent, EverySlotAtEveryRarityWithBonuses) {
  std::set<std::pair<int, int>> slotRarity;
  for (const auto& item : items->Items()) {
    auto equipment = std::dynamic_pointer_cast<EquipmentData>(item);
    if (!equipment) continue;
    // The pair is stored as plain numbers, so one item fills exactly one of the 6 x 5 = 30
    // combinations checked below.
    slotRarity.insert(
        {static_cast<int>(equipment->itemSubType), static_cast<int>(equipment->rarity)});
    EXPECT_FALSE(equipment->StatBonuses.empty()) << item->itemID;
  }
  for (int slot = 1; slot <= 6; ++slot) {
    for (int rarity = 0; rarity <= 4; ++rarity) {
      EXPECT_TRUE(slotRarity.count({slot, rarity})) << "slot " << slot << " rarity " << rarity;
    }
  }
  // The rolling pool offers an affix to every rarity that has slots.
  auto pool = database.Get<AffixPoolSO>("affixpool_default");
  ASSERT_NE(pool, nullptr);
  for (int rarity = 1; rarity <= 4; ++rarity) {
    // The pick is random, so the test asks only for a non-null result and not for a certain affix.
    EXPECT_NE(pool->GetRandomDefinition(static_cast<Rarity>(rarity), nullptr), nullptr) << rarity;
  }
}

TEST_F(EquipmentContent, StonesCanForgeAndCoverEveryClass) {
  std::set<CharacterClass> classes;
  for (const auto& item : items->Items()) {
    auto stone = std::dynamic_pointer_cast<UpgradeStoneData>(item);
    if (!stone) continue;
    SCOPED_TRACE(stone->itemID);
    // Other categories do not count towards class coverage, whatever their targetClass holds.
    if (stone->category == UpgradeStoneCategory::ClassSpecific) classes.insert(stone->targetClass);
    auto pool = stone->affixPool.get();
    // The pool is dereferenced next, so a stone without one ends the test here, before the class
    // check.
    ASSERT_NE(pool, nullptr);
    // A stone whose pool has nothing at its own rarity could never forge.
    EXPECT_NE(pool->GetRandomDefinition(stone->rarity, nullptr), nullptr);
  }
  for (int c = 1; c <= 6; ++c) {
    EXPECT_TRUE(classes.count(static_cast<CharacterClass>(c))) << "class " << c;
  }
}

TEST_F(EquipmentContent, ConsumablesOfEveryEffectAndCollectiblesOfEveryKind) {
  std::set<ConsumableEffectType> effects;
  std::set<CollectibleEffectType> kinds;
  for (const auto& item : items->Items()) {
    if (auto consumable = std::dynamic_pointer_cast<ConsumableItemData>(item)) {
      for (const auto& e : consumable->effects) {
        // An entry without a meaningful value neither counts as coverage nor triggers the battle
        // rule.
        if (!e.HasMeaningfulValue()) continue;
        effects.insert(e.effectType);
        // A mana consumable is only of use in battle, where the reload spends it.
        if (e.effectType == ConsumableEffectType::RestoreMana) {
          EXPECT_TRUE(consumable->canUseInBattle) << item->itemID;
        }
      }
    }
    if (auto material = std::dynamic_pointer_cast<BuildingMaterialItemData>(item)) {
      std::vector<const CollectibleEffectEntry*> entries;
      // The return value is not needed, since a material that yields no entries adds no kinds.
      material->TryGetCollectibleEffects(entries);
      for (const auto* e : entries) kinds.insert(e->effectType);
    }
  }
  for (int t = 1; t <= 4; ++t) {
    EXPECT_TRUE(effects.count(static_cast<ConsumableEffectType>(t))) << "effect " << t;
  }
  for (int k = 1; k <= 22; ++k) {
    EXPECT_TRUE(kinds.count(static_cast<CollectibleEffectType>(k))) << "kind " << k;
  }
}

}  // namespace
}  // namespace game
