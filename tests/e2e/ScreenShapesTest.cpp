#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/NotificationToastItem.h"
#include "game/UI/ResourcePanel.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIKitHost.h"
#include "game/UI/UITheme.h"
#include "support/ScreenFinger.h"
#include "support/StarterParty.h"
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

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right - 0.5f && b.left < a.right - 0.5f && a.bottom < b.top - 0.5f &&
         b.bottom < a.top - 0.5f;
}

// The contrast of two opaque colours, 1 to 21.
float Contrast(eng::Color a, eng::Color b) {
  const auto luminance = [](eng::Color c) {
    const auto linear = [](float v) {
      return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The game as squad builds it on a headless screen of the shape, played by a finger whose
// smallest target is the theme's at the layout's scale.
class ScreenShapes : public testing::Test {
 protected:
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(folder.Path());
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

  // The toasts on screen (one of them reading `expected`) show their whole text, overlap no
  // other toast and none of the screen's title, tabs, page buttons or close button.
  void ExpectToastsClearOf(const eng::GameObject& screen, const std::string& expected) {
    const auto toasts = game::NotificationPanel::Instance()->ActiveItems();
    ASSERT_GE(toasts.size(), 2u);
    bool found = false;
    std::vector<Box> boxes;
    for (game::NotificationToastItem* toast : toasts) {
      eng::TextLabel* label = toast->messageText.Get();
      ASSERT_NE(label, nullptr);
      found = found || label->GetText() == expected;
      const eng::Rect rect = label->GetRectTransform()->GetRect();
      EXPECT_LE(label->GetPreferredHeightForWidth(rect.width), rect.height + 0.5f)
          << "cut: " << label->GetText();
      const Box box = ScreenBox(toast->GetGameObject());
      for (const Box& other : boxes) EXPECT_FALSE(Overlap(box, other)) << label->GetText();
      boxes.push_back(box);
    }
    EXPECT_TRUE(found) << expected;
    std::vector<const eng::GameObject*> objects;
    CollectActive(screen, objects);
    for (const eng::GameObject* each : objects) {
      const eng::GameObject& object = *each;
      const std::string& name = object.Name();
      const bool keepClear =
          name == "Title" || (name.starts_with("Tab") && !name.starts_with("Table")) ||
          name.find("Close") != std::string::npos || name == "PreviousButton" ||
          name == "NextButton" || name == "AttributeButton" || name == "SkillButton";
      if (!keepClear || !object.GetTransformAs<eng::RectTransform>()) continue;
      for (const Box& box : boxes)
        EXPECT_FALSE(Overlap(box, ScreenBox(object)))
            << "a toast covers " << ScreenFinger::PathOf(object);
    }
  }

  static void CollectActive(const eng::GameObject& object,
                            std::vector<const eng::GameObject*>& out) {
    if (!object.ActiveInHierarchy()) return;
    out.push_back(&object);
    for (const eng::Transform* child : object.GetTransform().Children())
      CollectActive(child->GetGameObject(), out);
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
    ASSERT_TRUE(OwnStarterParty(*game::PlayerManager::Instance(), 2));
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

// Toasts over a screen show their whole text wrapped, stack one under another and cover none of
// the screen's title, tab row (its page buttons too) or close button: a finger saves and taps
// 读取存档 in settings (whose toast asks for a second tap); more come over the character screen.
TEST_F(ScreenShapes, ToastsWrapStackAndLeaveTitlesTabsAndCloseButtonsFree) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Start(shape);
    ASSERT_TRUE(finger->Tap("ZelvButton"));
    finger->Wait(0.8f);
    ASSERT_TRUE(finger->Tap("SettingsButton", &screens.menu->GetGameObject()));
    finger->Wait(0.6f);
    eng::GameObject& settings = screens.settings->GetGameObject();
    ASSERT_TRUE(finger->Tap("Save", &settings));
    ASSERT_TRUE(finger->Tap("Load", &settings));
    finger->Wait(0.3f);
    ExpectToastsClearOf(settings, "再次点击读取存档，将覆盖当前未保存进度。");
    ASSERT_TRUE(finger->Tap("Close", &settings));
    finger->Wait(3.5f);
    ASSERT_TRUE(finger->Tap("CharacterButton", &screens.menu->GetGameObject()));
    finger->Wait(0.6f);
    for (const char* message :
         {"金币不足。", "背包已满，无法放入更多物品，请先整理背包或把物品存入仓库。"})
      game::NotificationPanel::Push(message);
    finger->Wait(0.3f);
    ExpectToastsClearOf(screens.character->GetGameObject(), "金币不足。");
  }
}

// States read the same on every screen: a finger taps a black-market tab, which then shows the
// accent fill with its dark label exactly as the character screen's selected storage tab does,
// while the tab it left goes back to its own look; 读取存档 without a save cannot be pressed
// and shows the flat disabled look, its label still legible on the fill.
TEST_F(ScreenShapes, SelectedTabsLookAlikeAndDisabledButtonsStayLegible) {
  Start(kShapes[0]);
  ASSERT_TRUE(finger->Tap("ZelvButton"));
  finger->Wait(0.8f);
  game::UIKit& kit = engine->GetScene().FindFirst<game::UIKitHost>(true)->Kit();
  const game::UITheme::Palette& p = kit.Theme().palette;
  const auto selectedFill = kit.RoundedSprite(p.accent, p.accent);
  const auto fillOf = [](eng::Button& b) {
    return static_cast<eng::Image*>(b.TargetGraphic())->GetSprite();
  };
  const auto labelOf = [](eng::Button& b) {
    return b.GetGameObject().FindChild("Label")->GetComponent<eng::TextLabel>()->GetColor();
  };
  const auto tabsOf = [&](const eng::GameObject& screen) {
    std::vector<eng::Button*> tabs;
    for (eng::Button* b : screen.GetComponentsInChildren<eng::Button>())
      if (b->GetGameObject().Name().starts_with("Tab") && b->GetGameObject().ActiveInHierarchy())
        tabs.push_back(b);
    return tabs;
  };

  ASSERT_TRUE(finger->Tap("BlackMarketButton", &screens.menu->GetGameObject()));
  finger->Wait(0.6f);
  auto* market = engine->GetScene().FindFirst<game::BlackMarketPanel>();
  ASSERT_NE(market, nullptr);
  std::vector<eng::Button*> tabs = tabsOf(market->GetGameObject());
  ASSERT_GE(tabs.size(), 2u);
  EXPECT_EQ(fillOf(*tabs[0]), selectedFill) << "the first category is selected";
  ASSERT_TRUE(finger->Tap(tabs[1]));
  EXPECT_EQ(fillOf(*tabs[1]), selectedFill);
  EXPECT_EQ(labelOf(*tabs[1]), p.accentText);
  EXPECT_NE(fillOf(*tabs[0]), selectedFill) << "the tab left behind";
  EXPECT_EQ(labelOf(*tabs[0]), p.text);
  ASSERT_TRUE(finger->Tap("CloseButton", &market->GetGameObject()));
  finger->Wait(0.6f);

  ASSERT_TRUE(finger->Tap("CharacterButton", &screens.menu->GetGameObject()));
  finger->Wait(0.6f);
  int selected = 0;
  for (eng::Button* tab : tabsOf(screens.character->GetGameObject())) {
    if (fillOf(*tab) != selectedFill) continue;
    ++selected;
    EXPECT_EQ(labelOf(*tab), p.accentText);
  }
  EXPECT_EQ(selected, 1) << "one storage tab looks selected, as the market's";
  ASSERT_TRUE(finger->Tap("CloseButton", &screens.character->GetGameObject()));
  finger->Wait(0.6f);

  ASSERT_TRUE(finger->Tap("SettingsButton", &screens.menu->GetGameObject()));
  finger->Wait(0.6f);
  std::string why;
  auto load = finger->ButtonsNamed("Load", &screens.settings->GetGameObject());
  ASSERT_EQ(load.size(), 1u);
  EXPECT_FALSE(load.front()->IsInteractable()) << "no save to load yet";
  EXPECT_EQ(fillOf(*load.front()), kit.RoundedSprite(p.panel, p.panelEdge));
  EXPECT_EQ(labelOf(*load.front()), p.mutedText);
  EXPECT_GE(Contrast(labelOf(*load.front()), p.panel), 4.5f);
}

}  // namespace
