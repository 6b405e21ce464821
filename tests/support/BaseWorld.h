#pragma once

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/ui/EventSystem.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingCatalogSO.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Buildings/BuildingUnlockService.h"
#include "game/Characters/PlayerManager.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Pools/ObjPools.h"
#include "game/Scene/GameScreens.h"
#include "game/Scene/ItemScreens.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/Buildings/BuildingViewTemplates.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/InventoryController.h"
#include "game/UI/UIManager.h"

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

  // The base's services handed to its screens, as the composition root hands them (with the
  // scene's event system).
  game::BuildingViewTemplates::Services ViewServices(game::UIManager* ui) const {
    return {buildings, inventory, ui, eng::EventSystem::Current()};
  }
  void HandTo(game::BuildingCollectionPanel& panel) const {
    game::GameScreens::CollectionServices{buildings, inventory, wallet, collection}.HandTo(panel);
  }
  void HandTo(game::BlackMarketPanel& panel) const {
    game::GameScreens::MarketServices{.market = market, .inventory = inventory}.HandTo(panel);
  }

  // The item screens under `root` (the character screen's too) get the root's services.
  void HandToItemScreens(eng::GameObject& root, game::CharacterAttributePanel* screen,
                         game::InventoryController* controller) const {
    game::ItemScreens::HandOver(root, {.pools = game::ObjPools::Instance(),
                                       .inventory = inventory,
                                       .wallet = wallet,
                                       .collection = collection,
                                       .roster = game::PlayerManager::Instance(),
                                       .characterScreen = screen,
                                       .controller = controller});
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
