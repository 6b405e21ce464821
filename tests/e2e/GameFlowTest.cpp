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

}  // namespace
