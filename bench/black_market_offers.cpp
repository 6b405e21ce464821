/*
 * Times how long the black market takes to draw a new set of offers from a large, fixed game
 * state. The inventory, buildings and roster are built once on a headless engine, before the timed
 * loop. The items come first because the building costs point at the same material objects the
 * inventory holds. The market is never handed the other managers; it is only added to the same
 * scene after them. Just the regeneration is timed, and the offer count is checked once the loop
 * is over.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/InventoryManager.h"

namespace {

// Fills the fields common to the item types from the index alone, so each run gets the same items.
// For i = 21: rarity 1, price 31, and, as 21 divides by 7, a gate on building_1 at level 1.
template <class T>
std::shared_ptr<T> Def(const std::string& id, game::ItemType type, int i) {
  auto d = std::make_shared<T>();
  d->id = d->itemID = d->name = id;
  d->itemType = type;
  d->rarity = static_cast<game::Rarity>(i % 5);
  d->price = 10 + i;
  // Every seventh item is gated by a building level.
  if (i % 7 == 0) {
    d->requiresBuildingUnlock = true;
    d->unlockBuildingId = "building_" + std::to_string(i % 5);
    d->unlockBuildingLevel = 1 + i % 3;
  }
  return d;
}

// A 500-item database (150 building materials, 150 equipment of levels 1..20, 50 upgrade stones,
// 150 consumables and quest items), five buildings whose next levels need materials, and a
// roster at level 10; each iteration draws the full set of 20 offers.
void BM_GenerateOffersFrom500Items(benchmark::State& state) {
  eng::Engine engine(std::make_unique<eng::HeadlessBackend>());
  eng::Scene& scene = engine.GetScene();
  auto& inventory = scene.CreateObject("Inventory").AddComponent<game::InventoryManager>();
  std::vector<std::shared_ptr<game::ItemData>> materials;
  for (int i = 0; i < 500; ++i) {
    const std::string id = "item_" + std::to_string(i);
    std::shared_ptr<game::ItemData> d;
    if (i < 150) {
      d = Def<game::BuildingMaterialItemData>(id, game::ItemType::BuildingMaterial, i);
      // Shares the object with the inventory; the building costs below pick from this list.
      materials.push_back(d);
    } else if (i < 300) {
      auto e = Def<game::EquipmentData>(id, game::ItemType::Equipment, i);
      e->requiredLevel = 1 + i % 20;
      d = e;
    } else if (i < 350) {
      d = Def<game::UpgradeStoneData>(id, game::ItemType::Miscellaneous, i);
    } else {
      // Indices 350 to 499 make 15 quest items, one in ten, and 135 consumables.
      d = Def<game::ConsumableItemData>(
          id, i % 10 == 0 ? game::ItemType::QuestItem : game::ItemType::Consumable, i);
    }
    inventory.ItemList.push_back(std::move(d));
  }

  auto& buildings = scene.CreateObject("Buildings").AddComponent<game::BuildingManager>();
  for (int b = 0; b < 5; ++b) {
    auto def = std::make_shared<game::BuildingDefinitionSO>();
    def->buildingId = "building_" + std::to_string(b);
    for (int level = 1; level <= 4; ++level) {
      game::BuildingLevelConfig config;
      config.level = level;
      config.goldCost = 100 * level;
      for (int k = 0; k < 3; ++k) {
        game::BuildingUpgradeMaterialCost cost;
        // Each level takes three neighbouring materials and each building the next twelve:
        // building 0 uses 3 to 14, building 1 uses 15 to 26, and the last index is 62. No material
        // is shared between levels.
        cost.item.Set(materials[static_cast<size_t>((b * 12 + level * 3 + k) % 150)]);
        cost.count = 2;
        config.materialCosts.push_back(std::move(cost));
      }
      def->levels.push_back(std::move(config));
    }
    buildings.buildingDefinitions.push_back(std::move(def));
  }
  // The other three buildings have a definition but are given no state here.
  buildings.LoadRuntimeStates({{"building_0", 1, true}, {"building_1", 2, true}});

  auto& roster = scene.CreateObject("Roster").AddComponent<game::PlayerManager>();
  auto hero = std::make_shared<game::CharacterStatTemplateSO>();
  // The three characters share one template, and the highest level is deliberately neither first
  // nor last in the list.
  for (int level : {3, 10, 7}) {
    roster.playerCharacterList.push_back(std::make_shared<game::CharacterRuntime>(
        hero, "hero", level, 0, 100, std::vector<game::TeamSkill>{}, 0));
  }

  auto& market = scene.CreateObject("Market").AddComponent<game::BlackMarketManager>();
  // Seeded once outside the loop, so iterations continue one random sequence instead of repeating
  // the same draw.
  eng::RandomScope seeded(11);
  for (auto _ : state) {
    market.RegenerateOffers(false);
    benchmark::DoNotOptimize(market.Offers().data());
  }
  // Looks only at the set left by the final iteration.
  if (market.Offers().size() != 20) state.SkipWithError("expected 20 offers");
}
BENCHMARK(BM_GenerateOffersFrom500Items)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
