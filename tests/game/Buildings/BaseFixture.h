/*
 * Sets up a live scene with a wallet, warehouse, unlock service and building manager for the
 * building tests, and gives them short builders for their data. A test makes items with Raw and
 * Brick, stocks them with Own, describes buildings with Level, Cost and Building, and installs
 * these through Use. The manager then works on the real services, while the subscriptions made in
 * SetUp append to one shared event list. Use empties that list, so what a test reads from it
 * happened after its last Use.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Buildings/BuildingUnlockService.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/MaterialItemData.h"
#include "game/SysResources/ResourceService.h"
#include "tests/support/EngineFixture.h"

namespace game::basetest {

// A wallet, a warehouse with material pages, an unlock service and a building manager, with an
// event log that records the wallet, warehouse, unlock and upgrade events in order.
class BaseFixture : public EngineFixture {
 protected:
  void SetUp() override {
    wallet = &GetScene().CreateObject("Wallet").AddComponent<ResourceService>();
    wallet->InitializeIfNeeded();
    inventory = &GetScene().CreateObject("Inventory").AddComponent<InventoryManager>();
    // The sizes must be in place before Step runs, because that step builds the pages from them.
    inventory->InventoryWidth = 4;
    inventory->InventoryHeight = 2;
    inventory->IventoryCount = 1;
    Step();  // pages for every type
    unlocks = &GetScene().CreateObject("Unlocks").AddComponent<BuildingUnlockService>();
    // Handed its services before it wakes, as the root does.
    eng::GameObject& buildingObject = GetScene().CreateObject("Buildings");
    // Inactive while the component is added, so it wakes only at SetActive(true), when all three
    // services are assigned.
    buildingObject.SetActive(false);
    buildings = &buildingObject.AddComponent<BuildingManager>();
    buildings->resourceService = wallet;
    buildings->inventoryManager = inventory;
    buildings->unlockService = unlocks;
    buildingObject.SetActive(true);
    // Wallet and warehouse entries carry no amounts: they show when something changed, not by how
    // much.
    wallet->OnResourceChanged.Add(
        [this](ResourceType, int64_t, int64_t) { events.push_back("wallet"); });
    inventory->OnWarehouseChanged.Add([this] { events.push_back("warehouse"); });
    unlocks->OnItemUnlocked.Add([this](const std::shared_ptr<ItemData>& item) {
      events.push_back("unlock " + item->itemID);
    });
    // The level is read back inside the callback, so the entry shows whether it was already stored
    // when the event fired. An upgrade to level 1 should log "upgraded hall 1 stored 1".
    buildings->OnBuildingUpgraded.Add([this](const std::string& id, int32_t level) {
      events.push_back("upgraded " + id + " " + std::to_string(level) + " stored " +
                       std::to_string(buildings->GetCurrentLevel(id)));
    });
  }

  // A raw material worth one unit of the kind per piece.
  std::shared_ptr<MaterialItemData> Raw(const std::string& id, MaterialKind kind, int unit = 1) {
    auto d = std::make_shared<MaterialItemData>();
    d->id = d->itemID = d->name = id;
    d->itemType = ItemType::Material;
    // The value is per piece: with the default unit, 7 pieces of iron count as an iron value of 7.
    d->contributions = {{kind, unit}};
    inventory->ItemList.push_back(d);
    return d;
  }
  std::shared_ptr<BuildingMaterialItemData> Brick(const std::string& id,
                                                  ItemSubType sub = ItemSubType::BuildingCommon) {
    auto d = std::make_shared<BuildingMaterialItemData>();
    d->id = d->itemID = d->name = id;
    d->itemType = ItemType::BuildingMaterial;
    d->itemSubType = sub;
    d->price = 10;
    inventory->ItemList.push_back(d);
    return d;
  }
  // Stores `pieces` pieces of the definition as one warehouse entry.
  void Own(const std::shared_ptr<ItemData>& d, int pieces) {
    // A failed ASSERT leaves only this helper, not the calling test, which carries on with less
    // stock than it asked for.
    auto runtime = std::make_shared<ItemRuntime>(d, 1);
    runtime->SetCount(pieces);
    ASSERT_TRUE(inventory->TryStoreInWarehouse(runtime));
  }
  int Owned(const std::shared_ptr<ItemData>& d) const {
    return inventory->Queries().GetMaterialWarehouseItemCount(d);
  }

  static std::shared_ptr<BuildingDefinitionSO> Building(const std::string& id,
                                                        std::vector<BuildingLevelConfig> levels,
                                                        int initialLevel = 0) {
    auto d = std::make_shared<BuildingDefinitionSO>();
    // The asset name differs from the building id on purpose: "hall" gets the name "hall_asset",
    // so a lookup by the wrong field would not match.
    d->id = d->name = id + "_asset";
    d->buildingId = id;
    d->levels = std::move(levels);
    d->initialLevel = initialLevel;
    return d;
  }
  static BuildingLevelConfig Level(int level, int64_t gold,
                                   std::vector<BuildingMaterialRequirement> values = {},
                                   std::vector<BuildingUpgradeMaterialCost> items = {}) {
    BuildingLevelConfig c;
    // The level number is stored as given and need not match the entry's position in the list.
    // Tests use this to build gaps, repeats and falling levels.
    c.level = level;
    c.goldCost = gold;
    c.materialRequirements = std::move(values);
    c.materialCosts = std::move(items);
    return c;
  }
  static BuildingUpgradeMaterialCost Cost(const std::shared_ptr<ItemData>& item, int count) {
    BuildingUpgradeMaterialCost c;
    // A null item is allowed and gives a cost entry with an empty reference.
    c.item = eng::AssetRef<ItemData>(item);
    c.count = count;
    return c;
  }

  // Replaces the definitions and the states and initialises again.
  void Use(std::vector<std::shared_ptr<BuildingDefinitionSO>> definitions,
           std::vector<BuildingRuntimeData> states = {}) {
    // Definitions go in before the states, because loading also creates a state at the initial
    // level for a defined building that has none in the list.
    buildings->buildingDefinitions = std::move(definitions);
    buildings->LoadRuntimeStates(states);
    events.clear();
  }

  // The scene owns these components. Once a test destroys one of their objects, it must not use
  // that pointer again.
  ResourceService* wallet = nullptr;
  InventoryManager* inventory = nullptr;
  BuildingUnlockService* unlocks = nullptr;
  BuildingManager* buildings = nullptr;
  std::vector<std::string> events;
};

}  // namespace game::basetest
