#pragma once

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingCatalogSO.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Buildings/BuildingUnlockService.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SysResources/ResourceService.h"

// The base's services as the composition root made them on authored data, plus a helper that
// stores authored items. The warehouse has its pages after the first frame.
struct BaseWorld {
  explicit BaseWorld(const eng::AssetDatabase& assets)
      : catalog(assets.Get<game::BuildingCatalogSO>("BuildingCatalog")),
        wallet(game::ResourceService::Instance()),
        inventory(game::InventoryManager::Instance()),
        collection(game::CollectionBuffService::Instance()),
        unlocks(game::BuildingUnlockService::Instance()),
        buildings(game::BuildingManager::Instance()),
        market(game::BlackMarketManager::Instance()) {}

  bool Complete() const {
    return catalog && wallet && inventory && collection && unlocks && buildings && market;
  }

  // Stores pieces of an authored item in the warehouse, one entry each.
  bool Own(const std::string& itemId, int pieces) {
    std::shared_ptr<game::ItemData> item;
    if (!inventory->TryFindItemById(itemId, item)) return false;
    for (int i = 0; i < pieces; ++i) {
      if (!inventory->TryStoreInWarehouse(inventory->CreateRuntimeFromDefinition(item, false))) {
        return false;
      }
    }
    return true;
  }

  std::shared_ptr<game::BuildingCatalogSO> catalog;
  game::ResourceService* wallet = nullptr;
  game::InventoryManager* inventory = nullptr;
  game::CollectionBuffService* collection = nullptr;
  game::BuildingUnlockService* unlocks = nullptr;
  game::BuildingManager* buildings = nullptr;
  game::BlackMarketManager* market = nullptr;
};
