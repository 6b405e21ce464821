/*
 * Taps through the settings popup of a headless game and checks what the player would see and what
 * a load does to the gold. The fixture builds the game, signs in and leaves the popup open, so
 * each test body begins there. Taps travel through the backend's pointer and the engine's frames,
 * while text, button state and gold are read straight from the panels and services. Gold shows
 * whether a load really ran: a test saves one amount, sets another, and looks at which one
 * remains.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/SettingsPanel.h"
#include "support/ButtonCentre.h"
#include "support/TestDir.h"

namespace {

using game::ResourceType;

// The whole game on a fresh data folder, signed in with the desktop store stand-in, at the
// settings popup opened from the main menu. Every step is a tap on the screen.
class SettingsPanelTest : public testing::Test {
 protected:
  // The data path moves to the test folder before the engine and game exist, so that the game
  // finds no earlier save there. A fatal failure here, even inside OpenSettings, makes the test
  // framework skip the test body.
  void SetUp() override {
    game::RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    eng::Paths::SetPersistentDataPath(folder.Path());
    auto backend = std::make_unique<eng::HeadlessBackend>();
    // The raw pointer is taken before the move hands the backend to the engine, and is good only
    // while the engine lives.
    headless = backend.get();
    engine = std::make_unique<eng::Engine>(std::move(backend));
    screens = game::GameScene::BuildGame(engine->GetScene(), assets);
    engine->StepFrames(3);
    Tap(screens.login->GetGameObject(), "ZelvButton");
    engine->StepFrames(10);
    ASSERT_TRUE(screens.menu->IsOpen());
    OpenSettings();
  }
  // The engine goes first, so anything written during its shutdown still lands in the test folder.
  void TearDown() override {
    engine.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  // The button's centre is worked out once, before the press, so the button must already be at
  // rest. Press and release fall in different frames, and two more frames let the click take
  // effect before the caller reads the result.
  void Tap(const eng::GameObject& root, std::string_view button) {
    const eng::Vector2 at = ButtonCentre(root, button);
    headless->PointerDown(at.x, at.y);
    engine->StepFrames(1);
    headless->PointerUp(at.x, at.y);
    engine->StepFrames(2);
  }
  void TapSettings(std::string_view button) { Tap(screens.settings->GetGameObject(), button); }
  void OpenSettings() {
    Tap(screens.menu->GetGameObject(), "SettingsButton");
    engine->StepFor(0.5f);
    ASSERT_TRUE(screens.settings->IsOpen());
  }
  // A missing button yields a marker holding its name, so a failed comparison prints which one was
  // not found.
  std::string LabelOf(std::string_view button) {
    for (eng::Button* b : screens.settings->GetGameObject().GetComponentsInChildren<eng::Button>())
      if (b->GetGameObject().Name() == button)
        return b->GetGameObject().GetComponentInChildren<eng::TextLabel>(true)->GetText();
    return "<no " + std::string(button) + ">";
  }
  // A name that matches no button gives false, the same answer as a disabled button.
  bool Interactable(std::string_view button) {
    for (eng::Button* b : screens.settings->GetGameObject().GetComponentsInChildren<eng::Button>())
      if (b->GetGameObject().Name() == button) return b->IsInteractable();
    return false;
  }
  std::string Status() { return screens.settings->statusText->GetText(); }
  // The last message the toasts were given, shown or waiting.
  std::string LastToast() {
    const game::NotificationPanel* toasts = game::NotificationPanel::Instance();
    if (!toasts) return "<no toasts>";
    // Waiting messages are newer than the toasts on display, so the queue is asked first and the
    // shown ones only when it is empty.
    if (!toasts->PendingMessages().empty()) return toasts->PendingMessages().back();
    const auto items = toasts->ActiveItems();
    if (items.empty()) return "<none>";
    return items.back()->GetGameObject().GetComponentInChildren<eng::TextLabel>(true)->GetText();
  }
  int64_t Gold() { return game::ResourceService::Instance()->Get(ResourceType::Gold); }
  void SetGold(int64_t gold) { game::ResourceService::Instance()->Set(ResourceType::Gold, gold); }

  eng::AssetDatabase assets;
  TestDir folder{"settings"};
  eng::HeadlessBackend* headless = nullptr;
  std::unique_ptr<eng::Engine> engine;
  game::GameScreens::Built screens;
};

TEST_F(SettingsPanelTest, TheStatusNamesTheAccountTheSaveItsTimeAndPath) {
  const game::SaveManager& save = *game::SaveManager::Instance();
  ASSERT_FALSE(save.HasCurrentSave()) << "a new player on a fresh folder";
  const std::string account = "账号: zelv:" + save.CurrentUserId();
  EXPECT_EQ(Status(), account + "\n状态: 无存档\n最近保存: -\n路径: " + save.GetCurrentSavePath());
  EXPECT_FALSE(Interactable("Load")) << "nothing to load yet";

  TapSettings("Save");
  EXPECT_EQ(LastToast(), "保存成功。");
  // The time depends on the clock, so only its form is matched. A dot does not match a line break
  // here, so the path must be the one last line.
  const std::regex saved(
      "账号: zelv:[0-9a-f]{32}\n状态: 有存档\n最近保存: "
      "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\n路径: .*save_.*");
  EXPECT_TRUE(std::regex_match(Status(), saved)) << Status();
  // The pattern accepts any 32 hex digits; this ties them to the same user as before the save.
  EXPECT_TRUE(Status().starts_with(account));
  EXPECT_TRUE(Interactable("Load"));
}

TEST_F(SettingsPanelTest, TheFirstLoadTapAsksTheSecondLoadsAndLeavingForgetsTheQuestion) {
  SetGold(1234);
  TapSettings("Save");
  // The save holds 1234 and the live wallet 99, so the gold tells the two Load taps apart: 99
  // after the first, 1234 after the second.
  SetGold(99);

  TapSettings("Load");
  EXPECT_EQ(LastToast(), "再次点击读取存档，将覆盖当前未保存进度。");
  EXPECT_EQ(LabelOf("Load"), "确认读取");
  EXPECT_EQ(Gold(), 99) << "the first tap only asks";
  TapSettings("Load");
  EXPECT_EQ(Gold(), 1234);
  EXPECT_EQ(LastToast(), "读取成功。");
  EXPECT_EQ(LabelOf("Load"), "读取存档");

  // Leaving in each way forgets a pending question: the next tap asks again.
  const struct {
    const char* name;
    std::function<void()> leave;
  } ways[] = {
      {"save", [&] { TapSettings("Save"); }},
      {"close and reopen",
       [&] {
         TapSettings("Close");
         engine->StepFor(0.5f);
         ASSERT_FALSE(screens.settings->IsOpen());
         OpenSettings();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TapSettings("Load");
    ASSERT_EQ(LabelOf("Load"), "确认读取");
    way.leave();
    EXPECT_EQ(LabelOf("Load"), "读取存档");
    // Set after leaving, because the "save" way writes the current gold: set earlier, 7 would be
    // in the save and the last check could not tell a load from none.
    SetGold(7);
    TapSettings("Load");
    EXPECT_EQ(Gold(), 7) << "asked again, nothing loaded";
    EXPECT_EQ(LastToast(), "再次点击读取存档，将覆盖当前未保存进度。");
    TapSettings("Load");
    EXPECT_NE(Gold(), 7);
  }
}

}  // namespace
