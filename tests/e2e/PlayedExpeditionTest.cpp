#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/io/TempFolder.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/ItemRuntime.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/UIKitHost.h"
#include "game/UI/UITheme.h"
#include "support/ExpeditionScript.h"
#include "support/ScreenFinger.h"

namespace {

// One run of the game as squad builds it, on the headless backend, played by a finger.
struct HeadlessGame {
  explicit HeadlessGame(const eng::AssetDatabase& assets) {
    auto owned = std::make_unique<eng::HeadlessBackend>();
    backend = owned.get();
    engine = std::make_unique<eng::Engine>(std::move(owned));
    screens = game::GameScene::BuildGame(engine->GetScene(), assets);
    engine->StepFrames(3);
    const float minTarget =
        engine->GetScene().FindFirst<game::UIKitHost>(true)->Theme().minTouchTarget *
        float(backend->ScreenWidth()) / 1080.f;
    ScreenFinger::Pointer pointer;
    eng::HeadlessBackend* b = backend;
    pointer.down = [b](eng::Vector2 p) { b->PointerDown(p.x, p.y); };
    pointer.move = [b](eng::Vector2 p) { b->PointerMove(p.x, p.y); };
    pointer.up = [b](eng::Vector2 p) { b->PointerUp(p.x, p.y); };
    finger = std::make_unique<ScreenFinger>(*engine, pointer, minTarget);
    script = std::make_unique<ExpeditionScript>(*finger, screens);
  }
  ~HeadlessGame() {
    script.reset();
    finger.reset();
    engine.reset();
  }

  eng::HeadlessBackend* backend = nullptr;
  std::unique_ptr<eng::Engine> engine;
  game::GameScreens::Built screens;
  std::unique_ptr<ScreenFinger> finger;
  std::unique_ptr<ExpeditionScript> script;
};

class PlayedExpedition : public testing::Test {
 protected:
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(folder.Path());
    game::SaveIdentityHelper::ClearCurrentAccount();
    game::RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  }
  void TearDown() override { eng::Paths::ResetPersistentDataPath(); }

  static int64_t Gold() { return game::ResourceService::Instance()->Get(game::ResourceType::Gold); }
  // What a save must bring back, as text: gold, the roster (levels, experience, equipment), the
  // party, the bag and warehouse (item, cell, turn, count), building levels and the collection.
  static std::string Snapshot() {
    std::ostringstream out;
    out << "gold " << Gold() << "\n";
    for (const auto& c : game::PlayerManager::Instance()->playerCharacterList) {
      out << "character " << c->CharacterId() << " lv " << c->Level() << " exp "
          << c->CurrentExperience() << " equips";
      for (const auto& e : c->Equipments())
        out << " " << (e && e->Data() ? e->Data()->itemID : "?");
      out << "\n";
    }
    out << "party";
    for (const auto& id : game::PlayerManager::Instance()->ActivePartyCharacterIds())
      out << " " << id;
    out << "\n";
    game::InventoryManager& inventory = *game::InventoryManager::Instance();
    const auto grid = [&out](const std::string& name, const game::InventoryGridData& g) {
      for (const auto& e : g.Items())
        out << name << " " << e->itemRuntime->Data()->itemID << " @" << e->x << "," << e->y
            << (e->rotated ? " turned" : "") << " x" << e->PieceCount() << "\n";
    };
    grid("bag", *inventory.BagInventoryData);
    for (int type = 0; type < 6; ++type) {
      int page = 0;
      for (const auto& g : inventory.PagesOf(game::ItemType(type)))
        if (g) grid("page" + std::to_string(type) + "." + std::to_string(page++), *g);
    }
    for (const auto& b : game::BuildingManager::Instance()->GetRuntimeStatesSnapshot())
      out << "building " << b.buildingId << " lv " << b.currentLevel << "\n";
    for (const auto& m : game::CollectionBuffService::Instance()->GetCollectedItems())
      out << "collected " << m.itemID << "\n";
    return out.str();
  }

  eng::LogCapture log;
  io_test::TempFolder folder;
  eng::AssetDatabase assets;
};

TEST_F(PlayedExpedition, SearchFightEvacuateSaveAndLoadInASecondEngine) {
  eng::RandomScope seeded(30);
  auto game = std::make_unique<HeadlessGame>(assets);
  ExpeditionScript::Played played;
  ASSERT_TRUE(game->script->PlayWholeExpedition("park", played));
  EXPECT_EQ(played.recruits.size(), 2u) << "the starting gold hires two";
  EXPECT_GT(played.bagged, 0);
  EXPECT_GT(played.bagValue, 0);
  EXPECT_EQ(played.goldAfterEvacuation, played.goldBeforeEvacuation + played.bagValue)
      << "the ad bonus pays the bag's value";
  ASSERT_TRUE(log.Contains(eng::LogLevel::Info, "[SaveManager] Save completed: "));
  const std::string before = Snapshot();
  game.reset();

  // A second engine: signing in as the same guest loads the save; 读取存档 in settings again
  // changes nothing.
  game::SaveIdentityHelper::ClearCurrentAccount();
  auto second = std::make_unique<HeadlessGame>(assets);
  EXPECT_NE(Snapshot(), before) << "a fresh start is not the played game";
  ASSERT_TRUE(second->script->SignInAsGuest());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "[SaveManager] Load completed: "));
  EXPECT_EQ(Snapshot(), before);
  ASSERT_TRUE(second->script->LoadInSettings());
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
