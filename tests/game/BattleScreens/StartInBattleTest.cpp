/*
 * Checks that a scene whose mode controller is flagged to start in battle is fighting, with its
 * HUD open, after a single frame. The test builds the root, screens and controller, fills the
 * roster and the enemy list, and then steps once. That order matters because the controller acts
 * during that frame and needs its links and fighters by then. The log is read as well, to tell the
 * links that were set from those left empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/render/IconCache.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Scene/BattleScreens.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

// A scene set up to open straight into a battle: a party of two and two enemies ready, the battle
// screens built, and a mode controller asked to start in battle with its HUD left for it to find.
class StartInBattleTest : public EngineFixture {
 protected:
  // Makes a level 5 character from a template. The id must exist in the loaded data, since the
  // template is read straight after the non-fatal check.
  std::shared_ptr<CharacterRuntime> Make(const char* id) {
    auto t = db.Get<CharacterStatTemplateSO>(id);
    EXPECT_TRUE(t) << id;
    auto runtime =
        std::make_shared<CharacterRuntime>(t, t->CharacterName, 1, 0, 100, t->TeamSkills, 0);
    runtime->ResetToLevel(5);
    return runtime;
  }

  eng::AssetDatabase db;
  // Declared before the kit that is built from it, so it is destroyed after it.
  eng::IconCache icons;
  std::unique_ptr<UIKit> kit;
};

TEST_F(StartInBattleTest, TheSceneOpensInABattleWithTheHudItWasHanded) {
  RegisterGameAssetTypes(db);
  std::string error;
  ASSERT_TRUE(db.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  // Declared outside the build callback, which fills them in, because the checks after the first
  // frame still need them.
  GameRoot root;
  BattleScreens::Built screens;
  BattleModeController* modes = nullptr;
  GetScene().Build([&](eng::Scene& scene) {
    root = GameRoot::Build(scene, {.assets = &db, .audio = false});
    kit = std::make_unique<UIKit>(scene, std::make_shared<UITheme>(), icons);
    screens = BattleScreens::Build(scene, *kit, *root.canvas->FindChild("Base"),
                                   *root.canvas->FindChild("Popup"),
                                   *root.canvas->FindChild("Overlay"), root.battle, root.ui);
    modes = &scene.CreateObject("Modes").AddComponent<BattleModeController>();
    modes->battleManager = root.battle;
    modes->uiManager = root.ui;
    modes->playerManager = root.roster;
    modes->enemyDatabase = root.enemies;
    // Assigned directly, so the controller starts with this HUD, and the missing-HUD warning must
    // stay out of the log.
    modes->battleHudPanel = screens.hud;
    modes->battleRoot = screens.battleRoot;
    // Set while the scene is being built, before any frame has run.
    modes->startInBattleMode = true;
    screens.result->inventoryManager = root.inventory;
    screens.result->modeController = modes;
  });
  auto a = Make("player_p_001");
  auto b = Make("player_p_002");
  root.roster->playerCharacterList = {a, b};
  root.roster->activePartyCharacterIds = {a->CharacterId(), b->CharacterId()};
  // Party and enemies come after the build but before the first frame. The battle starts within
  // that frame, so fighters added later would miss its start.
  root.battle->SetEnemyCharacterList({Make("enemy_scav_thug"), Make("enemy_scav_thug")});
  Step();

  EXPECT_EQ(modes->CurrentMode(), BattleModeController::SceneMode::Battle);
  EXPECT_TRUE(root.battle->IsBattleRunning());
  EXPECT_TRUE(screens.battleRoot->ActiveSelf());
  EXPECT_EQ(modes->battleHudPanel.Get(), screens.hud) << "the HUD handed over at build";
  EXPECT_TRUE(screens.hud->IsOpen());
  EXPECT_FALSE(log_.Contains(eng::LogLevel::Warning, "battleHudPanel is not assigned"));
  // The map panel, the resource panel and the start prompt are left unassigned on the controller.
  // Each gap gives a warning, yet the battle still begins.
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[BattleModeController] mapPanel is not assigned. Assign MapsPanel to "
                            "ensure mode switching can close/open it."));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[BattleModeController] resourcePanel is not assigned. Assign "
                            "ResourcePanel if gold HUD should follow mode visibility."));
  // The built screens are not passed on as a prompt here, so the fight opens without its intro
  // banner.
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[BattleModeController] battleStartPromptPanel is not assigned. Assign "
                            "BattleStartPromptPanel in the inspector to play the battle intro "
                            "prompt."));
}

}  // namespace
}  // namespace game
