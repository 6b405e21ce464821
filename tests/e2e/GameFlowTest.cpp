#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "engine/io/TempFolder.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleModeController.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Maps/MapController.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/Platform/Login/LoginService.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/SaveSystem/SaveManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UITheme.h"

namespace {

// The game as squad builds it, on the headless backend, played by a finger.
class GameFlow : public testing::Test {
 protected:
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(folder.Path());
    game::SaveIdentityHelper::ClearCurrentAccount();
    game::RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    auto backend = std::make_unique<eng::HeadlessBackend>();
    headless = backend.get();
    engine = std::make_unique<eng::Engine>(std::move(backend));
    screens = game::GameScene::BuildGame(engine->GetScene(), assets);
    engine->StepFrames(3);
  }
  void TearDown() override {
    engine.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  // The centre of an active button by object name, in screen pixels.
  bool Find(const std::string& name, eng::Vector2& at) {
    for (auto* button : engine->GetScene().FindAll<eng::Button>()) {
      if (button->GetGameObject().Name() != name || !button->GetGameObject().ActiveInHierarchy())
        continue;
      const auto c =
          button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      at = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
      return true;
    }
    return false;
  }
  void Tap(const std::string& name) {
    eng::Vector2 at;
    ASSERT_TRUE(Find(name, at)) << "no visible button " << name;
    headless->PointerDown(at.x, at.y);
    engine->StepFrames(1);
    headless->PointerUp(at.x, at.y);
    engine->StepFrames(8);  // completions land a frame per hop
  }

  eng::LogCapture log;
  io_test::TempFolder folder;
  eng::AssetDatabase assets;
  eng::HeadlessBackend* headless = nullptr;
  std::unique_ptr<eng::Engine> engine;
  game::GameScreens::Built screens;
};

TEST_F(GameFlow, SignInThroughTheStoreThenOpenTheBaseScreensAndSave) {
  ASSERT_TRUE(screens.login->GetGameObject().ActiveInHierarchy())
      << "the game starts at the sign-in page";
  Tap("ZelvButton");
  EXPECT_FALSE(screens.login->GetGameObject().ActiveInHierarchy());
  ASSERT_TRUE(game::BattleModeController::Instance());
  EXPECT_EQ(game::BattleModeController::Instance()->CurrentMode(),
            game::BattleModeController::SceneMode::MainMenu);
  EXPECT_TRUE(screens.menu->IsOpen());
  EXPECT_FALSE(game::SaveIdentityHelper::CurrentUserId().empty())
      << "the store account, not the guest";

  Tap("InventoryButton");
  EXPECT_TRUE(screens.inventory->IsOpen());
  screens.inventory->Close();
  engine->StepFor(0.5f);

  Tap("SettingsButton");
  ASSERT_TRUE(screens.settings->IsOpen());
  Tap("Save");
  EXPECT_TRUE(eng::File::Exists(game::SaveManager::Instance()->GetCurrentSavePath()));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "[SaveManager] Save completed: "));
}

// One expedition through the mode controller: into the park, an encounter battle with its banner
// to the end, the result closed by a finger, then the evacuation with its result and auto-save.
TEST_F(GameFlow, AnExpeditionFightsAnEncounterAndEvacuatesWithASave) {
  eng::RandomScope seeded(13);
  Tap("ZelvButton");
  // A seasoned party of the authored characters (recruiting is not on screen yet).
  game::PlayerManager& roster = *game::PlayerManager::Instance();
  std::vector<std::shared_ptr<game::CharacterRuntime>> party;
  std::vector<std::string> ids;
  for (size_t i = 0; i < 4 && i < roster.SourcePlayerSOList.size(); ++i) {
    auto runtime = roster.CreateRuntimeFromTemplate(roster.SourcePlayerSOList[i]);
    ASSERT_TRUE(runtime);
    runtime->ResetToLevel(30);
    ids.push_back(runtime->CharacterId());
    party.push_back(runtime);
  }
  roster.LoadOwnedCharactersFromSave(party, 4, ids);
  game::BattleModeController& modes = *game::BattleModeController::Instance();
  modes.EnterMap("park");
  engine->StepFrames(3);
  ASSERT_EQ(modes.CurrentMode(), game::BattleModeController::SceneMode::Map);
  game::MapController& map = *screens.map;
  ASSERT_TRUE(map.IsBuilt());

  std::string encounterId;
  for (const std::string& node : map.NodeIds())
    for (const auto& encounter : map.GetNodeEncounters(node))
      if (encounter && encounterId.empty()) encounterId = encounter->encounterId;
  ASSERT_FALSE(encounterId.empty()) << "the park places enemy squads";
  modes.StartBattleFromEncounter(encounterId);
  EXPECT_TRUE(modes.IsBattleEntryTransitionInProgress());
  engine->StepFor(1.5f);  // the banner plays, then the battle starts
  EXPECT_EQ(modes.CurrentMode(), game::BattleModeController::SceneMode::Battle);
  game::BattleManager& battle = *game::BattleManager::Instance();
  EXPECT_TRUE(battle.IsBattleRunning());
  EXPECT_FALSE(modes.IsBattleEntryTransitionInProgress());
  for (int i = 0; i < 200 * 60 && battle.IsBattleRunning(); ++i) engine->Step(1.f / 60);
  ASSERT_FALSE(battle.IsBattleRunning());
  engine->StepFor(0.5f);
  ASSERT_TRUE(screens.battleResult->IsOpen());
  ASSERT_EQ(screens.battleResult->ActiveOutcome(), game::BattleOutcome::PlayerWin)
      << "a level-30 party wins";
  Tap("Close");
  engine->StepFor(0.5f);
  ASSERT_EQ(modes.CurrentMode(), game::BattleModeController::SceneMode::Map)
      << "a won encounter returns to the map";

  modes.StartEvacuation(map.CurrentNodeId());
  engine->StepFor(0.5f);
  ASSERT_TRUE(screens.battleResult->IsOpen());
  EXPECT_TRUE(eng::File::Exists(game::SaveManager::Instance()->GetCurrentSavePath()))
      << "saved at once";
  Tap("Close");
  engine->StepFor(0.5f);
  EXPECT_EQ(modes.CurrentMode(), game::BattleModeController::SceneMode::MainMenu);
}

}  // namespace
