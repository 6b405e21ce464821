#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Battle/BattleManager.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStats.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Items/ItemRuntime.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/UIKitHost.h"
#include "game/UI/UITheme.h"
#include "support/ExpeditionScript.h"
#include "support/ScreenFinger.h"
#include "support/StarterParty.h"
#include "support/TestDir.h"

namespace {

// One run of the game as squad builds it, on the headless backend, played by a finger.
struct HeadlessGame {
  explicit HeadlessGame(const eng::AssetDatabase& assets) {
    auto owned = std::make_unique<eng::HeadlessBackend>();
    backend = owned.get();
    engine = std::make_unique<eng::Engine>(std::move(owned));
    screens = game::GameScene::BuildGame(engine->GetScene(), assets);
    // The saves and loads are read off the save manager's log lines.
    if (auto* save = game::SaveManager::Instance()) save->verboseLogging = true;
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
  TestDir folder;
  eng::AssetDatabase assets;
};

TEST_F(PlayedExpedition, SignInThroughTheStoreThenOpenTheInventoryAndSave) {
  HeadlessGame game(assets);
  ASSERT_TRUE(game.screens.login->GetGameObject().ActiveInHierarchy())
      << "the game starts at the sign-in page";
  ASSERT_TRUE(game.finger->Tap("ZelvButton"));
  game.finger->Frames(8);  // completions land a frame per hop
  EXPECT_FALSE(game.screens.login->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(game.script->Modes().CurrentMode(), ExpeditionScript::Mode::MainMenu);
  EXPECT_TRUE(game.screens.menu->IsOpen());
  EXPECT_FALSE(game::SaveManager::Instance()->CurrentUserId().empty())
      << "the store account, not the guest";
  EXPECT_NE(game::SaveManager::Instance()->CurrentUserId(), "guest");

  ASSERT_TRUE(game.finger->Tap("InventoryButton", &game.screens.menu->GetGameObject()));
  EXPECT_TRUE(game.screens.inventory->IsOpen());
  ASSERT_TRUE(game.finger->Tap("CloseInventory", &game.screens.inventory->GetGameObject()));
  game.finger->Wait(0.5f);
  EXPECT_FALSE(game.screens.inventory->IsOpen());

  ASSERT_TRUE(game.script->SaveInSettings());
  EXPECT_TRUE(eng::File::Exists(game::SaveManager::Instance()->GetCurrentSavePath()));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "[SaveManager] Save completed: "));
}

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
  EXPECT_NE(before.find(".0 " + played.stored + " @"), std::string::npos) << before;
  game.reset();

  // A second engine: signing in as the same guest loads the save; 读取存档 in settings again
  // changes nothing.
  auto second = std::make_unique<HeadlessGame>(assets);
  EXPECT_NE(Snapshot(), before) << "a fresh start is not the played game";
  ASSERT_TRUE(second->script->SignIn());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "[SaveManager] Load completed: "));
  EXPECT_EQ(Snapshot(), before);
  ASSERT_TRUE(second->script->LoadInSettings());
  EXPECT_EQ(Snapshot(), before);
}

// The map stays active through a battle (its countdown runs), so the battle root's backdrop must
// lie between every map view and the fighters: no node, line or token draws over a unit.
TEST_F(PlayedExpedition, ABattleDrawsItsUnitsOverACoveredMap) {
  eng::RandomScope seeded(13);
  HeadlessGame game(assets);
  eng::Engine* engine = game.engine.get();
  const game::GameScreens::Built& screens = game.screens;
  ASSERT_TRUE(game.finger->Tap("ZelvButton"));
  game.finger->Frames(8);
  ASSERT_TRUE(OwnStarterParty(*game::PlayerManager::Instance(), 2));
  game::BattleModeController& modes = *game::BattleModeController::Instance();
  modes.EnterMap("park");
  engine->StepFrames(3);
  game::MapController& map = *screens.map;
  ASSERT_TRUE(map.IsBuilt());
  eng::GameObject* backdrop = nullptr;
  for (auto* sprite : engine->GetScene().FindAll<eng::SpriteRenderer>(true))
    if (sprite->GetGameObject().Name() == "Backdrop") backdrop = &sprite->GetGameObject();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_FALSE(backdrop->ActiveInHierarchy()) << "the map itself is not covered";

  std::string encounterId;
  for (const std::string& node : map.NodeIds())
    for (const auto& encounter : map.GetNodeEncounters(node))
      if (encounter && encounterId.empty()) encounterId = encounter->encounterId;
  ASSERT_FALSE(encounterId.empty());
  modes.StartBattleFromEncounter(encounterId);
  engine->StepFor(1.5f);
  ASSERT_TRUE(game::BattleManager::Instance()->IsBattleRunning());
  ASSERT_TRUE(backdrop->ActiveInHierarchy());

  const int cover = backdrop->GetComponent<eng::SpriteRenderer>()->SortingOrder();
  int mapViews = 0, units = 0;
  for (auto* renderer : engine->GetScene().FindAll<eng::Renderer>()) {
    eng::GameObject& object = renderer->GetGameObject();
    if (!object.ActiveInHierarchy() || !renderer->Enabled() || &object == backdrop) continue;
    if (object.GetTransform().IsChildOf(screens.mapRoot->GetTransform())) {
      ++mapViews;
      EXPECT_LT(renderer->SortingOrder(), cover) << object.Name() << " draws over the backdrop";
    } else if (object.Name() == "Body") {
      ++units;
      EXPECT_GT(renderer->SortingOrder(), cover) << "a unit hides under the backdrop";
    }
  }
  EXPECT_GT(mapViews, 0);
  EXPECT_GT(units, 0);

  modes.ExitToMainMenu();
  engine->StepFrames(2);
  EXPECT_FALSE(backdrop->ActiveInHierarchy());
}

// The start every further path shares: a guest with two recruits, into the park, the first
// search bagged.
class ExpeditionPaths : public PlayedExpedition {
 protected:
  void Start(int seed) {
    random = std::make_unique<eng::RandomScope>(seed);
    game = std::make_unique<HeadlessGame>(assets);
    std::vector<std::string> recruits;
    ASSERT_TRUE(Script().SignIn());
    ASSERT_TRUE(Script().Recruit(3, recruits));
    ASSERT_TRUE(Script().ChooseMap("park", "普通"));
    const std::string search = Script().NodeWithAction(game::MapNodeActionType::Search);
    ASSERT_TRUE(Script().WalkFightingAmbushes(search, "search"));
    ASSERT_GT(Script().SearchAndBagEverything("search"), 0);
    ASSERT_FALSE(Bag().Items().empty());
  }
  void TearDown() override {
    game.reset();
    random.reset();
    PlayedExpedition::TearDown();
  }
  ExpeditionScript& Script() { return *game->script; }
  static const game::InventoryGridData& Bag() {
    return *game::InventoryManager::Instance()->BagInventoryData;
  }
  // Goes to the node's squad and opens its preview (an ambush on the way opens one too).
  void MeetEnemiesAt(const std::string& node) {
    ASSERT_FALSE(node.empty());
    ASSERT_TRUE(Script().WalkFightingAmbushes(node, "walk"));
    if (!Script().AmbushShown()) {
      ASSERT_TRUE(Script().TapAction("敌人"));
    }
  }

  std::unique_ptr<eng::RandomScope> random;
  std::unique_ptr<HeadlessGame> game;
};

// The strongest squad beats two fresh recruits and the leader: the result says so, and its
// confirm button goes home with the bag lost and the fallen back on their feet.
TEST_F(ExpeditionPaths, ALostBattleLosesTheBagAndGoesHome) {
  Start(1);
  MeetEnemiesAt(Script().NodeWithStrongestEnemies());
  ASSERT_TRUE(Script().FightFromPreview("lost"));
  ASSERT_EQ(game->screens.battleResult->ActiveOutcome(), game::BattleOutcome::EnemyWin);
  ASSERT_TRUE(Script().ConfirmResult());
  EXPECT_EQ(Script().Modes().CurrentMode(), ExpeditionScript::Mode::MainMenu);
  EXPECT_TRUE(Bag().Items().empty()) << "a lost expedition keeps nothing it carried";
  for (const auto& c : game::PlayerManager::Instance()->GetActivePartyCharacters(4))
    EXPECT_GT(c->Stats()->CurrentHealth, 0.f) << c->CharacterId();
  EXPECT_TRUE(game->screens.menu->IsOpen());
}

// 尝试逃跑 on the battle screen until it works: back on the map at the node, the squad still
// there, the bag kept; the map goes on (the evacuation still works).
TEST_F(ExpeditionPaths, AnEscapeFromBattleKeepsTheBagAndTheMapGoesOn) {
  Start(30);
  const std::string node = Script().NodeWithStrongestEnemies();
  MeetEnemiesAt(node);
  const size_t carried = Bag().Items().size();
  ASSERT_TRUE(Script().Finger().Tap("ChallengeButton", &Script().Preview()->GetGameObject()));
  ASSERT_TRUE(Script().EscapeFromBattle()) << "no escape in forty tries";
  EXPECT_EQ(Bag().Items().size(), carried);
  EXPECT_TRUE(Script().Map().HasUnclearedEncounter(node)) << "the squad stays";
  ASSERT_TRUE(Script().WalkFightingAmbushes(Script().Map().SelectedEvacNodeId(), "escape"));
  ASSERT_TRUE(Script().Evacuate(false));
  EXPECT_EQ(Bag().Items().size(), carried);
}

// Nobody leaves in time: the countdown (on the manual clock) ends the run with the time-out
// result; its confirm goes home and the bag is lost.
TEST_F(ExpeditionPaths, ATimeOutLosesTheBagAndGoesHome) {
  Start(30);
  ASSERT_TRUE(Script().Map().HasActiveTimeLimit());
  ASSERT_TRUE(Script().WaitOutTheCountdown());
  ASSERT_TRUE(Script().ConfirmResult());
  EXPECT_EQ(Script().Modes().CurrentMode(), ExpeditionScript::Mode::MainMenu);
  EXPECT_TRUE(Bag().Items().empty());
}

// Saved at the base, then off into the park and the game quits with the bag full: the next
// start signs in to the saved game, at the base, with nothing of the unfinished run.
TEST_F(ExpeditionPaths, AQuitInTheMiddleOfAMapLoadsTheGameSavedBefore) {
  random = std::make_unique<eng::RandomScope>(30);
  game = std::make_unique<HeadlessGame>(assets);
  std::vector<std::string> recruits;
  ASSERT_TRUE(Script().SignIn());
  ASSERT_TRUE(Script().Recruit(3, recruits));
  ASSERT_TRUE(Script().SaveInSettings());
  const std::string saved = Snapshot();
  ASSERT_TRUE(Script().ChooseMap("park", "普通"));
  ASSERT_TRUE(Script().WalkFightingAmbushes(
      Script().NodeWithAction(game::MapNodeActionType::Search), "quit"));
  ASSERT_GT(Script().SearchAndBagEverything("quit"), 0);
  ASSERT_NE(Snapshot(), saved);
  game.reset();  // the app quits mid-map

  game = std::make_unique<HeadlessGame>(assets);
  ASSERT_TRUE(Script().SignIn());
  EXPECT_EQ(Script().Modes().CurrentMode(), ExpeditionScript::Mode::MainMenu);
  EXPECT_EQ(Snapshot(), saved);
}

}  // namespace
