/*
 * Gives the save tests a whole game without a display, a way to fill it with known state, and a
 * way to compare it. The constructor loads the assets, builds the root, adds the save service and
 * runs one step; MakeRichState() then sets values through the services, and Snapshot() reads them
 * back as save data. The service pointers belong to the scene and end with the world. Tests that
 * write files set the persistent data path before creating one.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/AffixRuntime.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"

namespace game {

// One headless game on all of data/: the root's wallet, roster, inventory and collection, the
// buildings and black market, and the save service. Only one world lives at a time (the
// services are scene singletons).
class SaveWorld {
 public:
  SaveWorld() : engine_(std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>())) {
    // The asset types are registered before the folder is read, so that the loader can create
    // them.
    RegisterGameAssetTypes(db);
    std::string error;
    EXPECT_TRUE(db.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    GameRootOptions options{.assets = &db, .ui = false, .audio = false, .battle = false};
    options.battleGridOrigin = false;
    options.battleViews = false;
    const GameRoot root = GameRoot::Build(Scene(), options);
    wallet = root.resources;
    roster = root.roster;
    inventory = root.inventory;
    collection = root.collection;
    buildings = root.buildings;
    market = root.blackMarket;
    // The save service is added by hand here, and HandOver() gives it the managers the root has
    // built.
    save = &Scene().CreateObject("Save").AddComponent<SaveManager>();
    root.HandOver(*save);
    // One step, so that the components have had their start step before a test uses them.
    engine_->Step(1.f / 60);
  }
  // Takes down the engine and its scene first, while the assets in `db` that the services were
  // built from still exist.
  ~SaveWorld() { engine_.reset(); }

  eng::Scene& Scene() { return engine_->GetScene(); }
  // An unknown id is reported as a test failure and gives null back.
  std::shared_ptr<ItemData> Item(const std::string& id) {
    std::shared_ptr<ItemData> data;
    EXPECT_TRUE(inventory->TryFindItemById(id, data)) << id;
    return data;
  }

  // Two characters with levels, equipment with rolled affixes and a party of one; gold and
  // tokens; a bag and warehouse pages; a raised building; black-market progress; a collected
  // material; the best evacuated bag value.
  void MakeRichState() {
    std::vector<std::shared_ptr<CharacterRuntime>> owned;
    // These are asset keys; the character id in the save is a different one, p_001 for the first.
    for (const char* id : {"player_p_001", "player_p_002"}) {
      auto runtime = roster->CreateRuntimeFromTemplate(db.Get<CharacterStatTemplateSO>(id));
      ASSERT_TRUE(runtime);
      owned.push_back(runtime);
    }
    // The level is set before the experience is added, and 37 points are not enough for another
    // level: the tests still read 6.
    owned[0]->ResetToLevel(6);
    owned[0]->AddExperience(37);
    owned[1]->ResetToLevel(3);
    owned[0]->RestorePrimarySkillLevel(2);
    auto rifle = std::dynamic_pointer_cast<EquipItemRuntime>(
        inventory->CreateRuntimeFromDefinition(Item("equip_smg_vector"), true));
    ASSERT_TRUE(rifle);
    // Whatever affixes the gun came with are replaced by two fixed ones, so the saved values are
    // known.
    rifle->ClearAffixes();
    std::string reason;
    ASSERT_TRUE(rifle->TryAddAffix(
        std::make_shared<AffixRuntime>(StatType::Attack, 12.5f, StatModType::Flat, 2, "affix_a"),
        reason))
        << reason;
    ASSERT_TRUE(rifle->TryAddAffix(std::make_shared<AffixRuntime>(StatType::CriticalRate, 0.05f,
                                                                  StatModType::Flat, 1, "affix_b"),
                                   reason))
        << reason;
    owned[0]->AddEquipment(rifle);
    // The second character forms the party, not the first, so a load that just took the first
    // owned character would be noticed.
    roster->LoadOwnedCharactersFromSave(owned, 1, {owned[1]->CharacterId()});

    wallet->Set(ResourceType::Gold, 12345);
    wallet->Set(ResourceType::Token, 7);
    for (const char* id : {"consumable_bandage", "equip_helmet_scrap", "material_plank"})
      ASSERT_TRUE(inventory->BagInventoryData->TryAddItem(
          inventory->CreateRuntimeFromDefinition(Item(id), true)));
    for (const char* id :
         {"consumable_medkit", "equip_lucky_coin", "material_scrap_iron", "bmat_common_bricks"})
      ASSERT_TRUE(
          inventory->TryStoreInWarehouse(inventory->CreateRuntimeFromDefinition(Item(id), true)));
    buildings->LoadRuntimeStates({{"building_hq", 2, true}, {"building_medical", 1, true}});
    // 3 is the highest counter a load accepts, so the round trip also covers that limit.
    market->RestoreAutoRefreshProgress(3, true);
    collection->RestoreCollectedRecords({{"bmat_common_lucky_tile", 1}});
    save->TrySetBestExtractedBagValue(900);
  }

  GameSaveData Snapshot() {
    GameSaveData data = save->CaptureSaveData("", "");
    // The time differs from one capture to the next and would make equal states compare as
    // different.
    data.saveTimeUtc.clear();
    return data;
  }

  eng::AssetDatabase db;
  // Set once by the constructor. A test that destroys one of these objects must not use its
  // pointer afterwards.
  ResourceService* wallet = nullptr;
  PlayerManager* roster = nullptr;
  InventoryManager* inventory = nullptr;
  CollectionBuffService* collection = nullptr;
  BuildingManager* buildings = nullptr;
  BlackMarketManager* market = nullptr;
  SaveManager* save = nullptr;

 private:
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace game
