#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Battle/BattleModeController.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/ResourcePanel.h"
#include "game/UI/UIKitHost.h"
#include "game/UI/UITheme.h"
#include "support/ScreenFinger.h"
#include "support/TestDir.h"

namespace {

struct Shape {
  const char* name;
  int width, height;
};

// Portrait shapes from a 3:4 tablet to a 9:21 phone.
constexpr Shape kShapes[] = {
    {"16:9", 1080, 1920}, {"19.5:9", 1080, 2340}, {"21:9", 1080, 2520}, {"3:4", 1536, 2048}};

// The layout's reference units per screen pixel: it fits the screen's width when narrower than
// 9:16 and its height when wider.
float LayoutScale(const Shape& s) { return std::min(s.width / 1080.f, s.height / 1920.f); }

struct Box {
  float left, bottom, right, top;
};

Box ScreenBox(const eng::GameObject& object) {
  const auto c = object.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
          std::max(c[0].y, c[2].y)};
}

// The game as squad builds it on a headless screen of the shape, played by a finger whose
// smallest target is the theme's at the layout's scale.
class ScreenShapes : public testing::Test {
 protected:
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(folder.Path());
    game::SaveIdentityHelper::ClearCurrentAccount();
    game::RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  }
  void TearDown() override {
    finger.reset();
    engine.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  void Start(const Shape& shape) {
    finger.reset();
    engine.reset();
    game::SaveIdentityHelper::ClearCurrentAccount();
    auto owned = std::make_unique<eng::HeadlessBackend>();
    owned->SetScreenSize(shape.width, shape.height);
    backend = owned.get();
    engine = std::make_unique<eng::Engine>(std::move(owned));
    screens = game::GameScene::BuildGame(engine->GetScene(), assets);
    engine->StepFrames(3);
    const float minTarget =
        engine->GetScene().FindFirst<game::UIKitHost>(true)->Theme().minTouchTarget *
        LayoutScale(shape);
    ScreenFinger::Pointer pointer;
    eng::HeadlessBackend* b = backend;
    pointer.down = [b](eng::Vector2 p) { b->PointerDown(p.x, p.y); };
    pointer.move = [b](eng::Vector2 p) { b->PointerMove(p.x, p.y); };
    pointer.up = [b](eng::Vector2 p) { b->PointerUp(p.x, p.y); };
    finger = std::make_unique<ScreenFinger>(*engine, pointer, minTarget);
  }

  // Every active graphic under `root` lies on the screen, within the centred layout.
  void ExpectInsideTheLayout(const eng::GameObject& root, const Shape& shape) {
    const float column = 1080.f * LayoutScale(shape);
    const float left = (shape.width - column) / 2, right = left + column;
    for (const eng::Graphic* g : root.GetComponentsInChildren<eng::Graphic>()) {
      const Box box = ScreenBox(g->GetGameObject());
      const std::string where = ScreenFinger::PathOf(g->GetGameObject());
      EXPECT_GE(box.left, left - 1) << where;
      EXPECT_LE(box.right, right + 1) << where;
      EXPECT_GE(box.bottom, -1) << where;
      EXPECT_LE(box.top, shape.height + 1) << where;
    }
  }

  eng::LogCapture log;
  TestDir folder;
  eng::AssetDatabase assets;
  eng::HeadlessBackend* backend = nullptr;
  std::unique_ptr<eng::Engine> engine;
  game::GameScreens::Built screens;
  std::unique_ptr<ScreenFinger> finger;
};

// At every shape the base's menu and gold display lie whole on the screen without overlapping,
// a screen opened from the menu covers the whole screen with the theme's background (the bands
// beside the layout of a wide screen too), and a finger uses both.
TEST_F(ScreenShapes, TheLayoutIsWholeAndCentredAndAFingerUsesIt) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Start(shape);
    ASSERT_TRUE(finger->Tap("ZelvButton"));
    finger->Wait(0.8f);
    ASSERT_TRUE(screens.menu->IsOpen());
    ExpectInsideTheLayout(screens.menu->GetGameObject(), shape);
    ExpectInsideTheLayout(screens.gold->GetGameObject(), shape);
    const Box menu = ScreenBox(screens.menu->GetGameObject());
    const Box gold = ScreenBox(screens.gold->GetGameObject());
    EXPECT_LT(menu.top, gold.bottom) << "the menu bar lies below the gold display";

    ASSERT_TRUE(finger->Tap("CharacterButton", &screens.menu->GetGameObject()));
    ASSERT_TRUE(finger->WaitUntil([&] { return screens.character->IsOpen(); }, 2.f));
    finger->Wait(0.6f);
    eng::GameObject& screen = screens.character->GetGameObject();
    const eng::GameObject* background = screen.FindChild("Background");
    ASSERT_NE(background, nullptr);
    const Box cover = ScreenBox(*background);
    EXPECT_LE(cover.left, 0.f);
    EXPECT_GE(cover.right, float(shape.width));
    EXPECT_LE(cover.bottom, 0.f);
    EXPECT_GE(cover.top, float(shape.height));
    EXPECT_EQ(background->GetComponent<eng::Image>()->GetColor(),
              engine->GetScene().FindFirst<game::UIKitHost>(true)->Theme().palette.background);
    ASSERT_TRUE(finger->Tap("CloseButton", &screen));
    EXPECT_TRUE(finger->WaitUntil([&] { return !screens.character->IsOpen(); }, 2.f));
  }
}

// The character screen opened over the map from its 队伍 button: nothing of the map (its
// countdown) lies over the screen's buttons, at any shape.
TEST_F(ScreenShapes, TheMapsCountdownStaysUnderTheCharacterScreenOpenedOnTheMap) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Start(shape);
    ASSERT_TRUE(finger->Tap("ZelvButton"));
    finger->Wait(0.8f);
    game::PlayerManager& roster = *game::PlayerManager::Instance();
    std::vector<std::shared_ptr<game::CharacterRuntime>> party;
    std::vector<std::string> ids;
    for (size_t i = 0; i < 2 && i < roster.SourcePlayerSOList.size(); ++i) {
      auto runtime = roster.CreateRuntimeFromTemplate(roster.SourcePlayerSOList[i]);
      ASSERT_TRUE(runtime);
      ids.push_back(runtime->CharacterId());
      party.push_back(runtime);
    }
    roster.LoadOwnedCharactersFromSave(party, 4, ids);
    game::BattleModeController::Instance()->EnterMap("park");
    finger->Wait(0.8f);
    ASSERT_TRUE(finger->Tap("TeamButton"));
    ASSERT_TRUE(finger->WaitUntil([&] { return screens.character->IsOpen(); }, 2.f));
    finger->Wait(0.6f);
    eng::GameObject& screen = screens.character->GetGameObject();
    for (const char* name : {"NextButton", "PreviousButton", "AttributeButton"}) {
      std::string why;
      const auto found = finger->ButtonsNamed(name, &screen);
      ASSERT_EQ(found.size(), 1u) << name;
      EXPECT_TRUE(finger->CanPress(found.front()->GetGameObject(), &why)) << name << ": " << why;
      EXPECT_TRUE(finger->Tap(found.front())) << name;
    }
  }
}

}  // namespace
