/*
 * Checks which UI panels are open after the mode controller starts and after it is switched to the
 * map. The fixture extends the map world with a controller whose panel fields are filled in while
 * its object is inactive, then activates it and steps two frames, so each test begins from the
 * start-up mode. Tests drive it through SetMode, step frames, and read the result from IsOpen or
 * the captured log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/IconCache.h"
#include "game/Flow/BattleModeController.h"
#include "game/Scene/BattleScreens.h"
#include "game/UI/BattleStartPromptPanel.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIPanel.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using Mode = game::BattleModeController::SceneMode;

// The mode controller over the map with stand-ins for the base's screens, the real enemy preview
// and battle banner, and a map whitelist naming the description, the gold display and one more
// panel. No battle HUD is wired or in the scene.
class ModePanelsTest : public map_test::MapScreensWorld {
 protected:
  void SetUp() override {
    MapScreensWorld::SetUp();
    preview->mapController = map;
    kit = std::make_unique<game::UIKit>(GetScene(), std::make_shared<game::UITheme>(), icons);
    eng::GameObject& popup = *canvas->FindChild("Popup");
    const auto standIn = [&](const char* name) {
      return &GetScene().CreateObject(name, popup).AddComponent<map_test::StandInPanel>(ui);
    };
    menu = standIn("Menu");
    gold = standIn("Gold");
    maps = standIn("Maps");
    desc = standIn("Desc");
    extra = standIn("Extra");
    prompt =
        &game::BattleScreens::BuildStartPrompt(GetScene(), *kit, *canvas->FindChild("Overlay"), ui);

    // The object stays inactive until every reference is set; activating it earlier could run
    // start-up against empty fields and log warnings for panels that are meant to be wired.
    eng::GameObject& modesObject = GetScene().CreateObject("Modes");
    modesObject.SetActive(false);
    modes = &modesObject.AddComponent<game::BattleModeController>();
    LinkModes(*modes);
    modes->mapEnemyPreviewPanel = preview;
    modes->mainMenuPanel = menu;
    modes->resourcePanel = gold;
    modes->mapPanel = maps;
    modes->mapDescPanel = desc;
    modes->battleStartPromptPanel = prompt;
    // Menu and Maps are left off the list, while Desc and Gold are on it so that a test can tell
    // listing a panel from keeping it open.
    modes->mapModePanels = {eng::Ref<game::UIPanel>(desc), eng::Ref<game::UIPanel>(gold),
                            eng::Ref<game::UIPanel>(extra)};
    modesObject.SetActive(true);
    StepFrames(2);
  }
  void TearDown() override {
    // Scene objects built with the kit go before the kit itself; the base TearDown then repeats
    // this order for its own kit.
    ResetEngine();
    kit.reset();
    MapScreensWorld::TearDown();
  }

  eng::IconCache icons;
  std::unique_ptr<game::UIKit> kit;
  map_test::StandInPanel *menu = nullptr, *gold = nullptr, *maps = nullptr, *desc = nullptr,
                         *extra = nullptr;
  game::BattleStartPromptPanel* prompt = nullptr;
  game::BattleModeController* modes = nullptr;
};

TEST_F(ModePanelsTest, StartUpWarnsOnlyOfTheUnwiredHud) {
  EXPECT_EQ(modes->CurrentMode(), Mode::MainMenu);
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_TRUE(gold->IsOpen());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[BattleModeController] battleHudPanel is not assigned. Assign "
                            "BattleHUDPanel so the escape UI can open in battle mode."));
  // Message fragments are enough here, since the log is searched for text within an entry.
  for (const char* wired : {"mapPanel is not assigned", "resourcePanel is not assigned",
                            "battleStartPromptPanel is not assigned"})
    EXPECT_FALSE(log_.Contains(eng::LogLevel::Warning, wired)) << wired;
}

TEST_F(ModePanelsTest, TheMapKeepsItsListedPanelsButNeverTheDescriptionOrGold) {
  modes->SetMode(Mode::Map);
  StepFrames(2);
  EXPECT_TRUE(extra->IsOpen());
  EXPECT_FALSE(desc->IsOpen()) << "the map drops the description even when listed";
  EXPECT_FALSE(gold->IsOpen());
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_FALSE(maps->IsOpen());
}

TEST_F(ModePanelsTest, AModeSwitchClosesTheEnemyPreviewAndTheBattleBanner) {
  modes->SetMode(Mode::Map);
  StepFrames(2);
  preview->Open();
  prompt->Play();
  StepFrames(2);
  // Without these checks the closing expectations below could pass on panels that had not opened.
  ASSERT_TRUE(preview->IsOpen());
  ASSERT_TRUE(prompt->IsOpen());
  // The mode is already Map, so this shows that setting the same mode again still closes both.
  modes->SetMode(Mode::Map);
  StepFor(0.5f);  // the preview's slide-out
  EXPECT_FALSE(preview->IsOpen());
  EXPECT_FALSE(prompt->IsOpen());
  EXPECT_TRUE(extra->IsOpen());
}

}  // namespace
