#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Scene/GameScene.h"
#include "game/Scene/MapScreens.h"
#include "game/UI/Maps/MapEnemyCardItem.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeActionButton.h"
#include "game/UI/Maps/MapNodeActionPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using game::MapNodeActionConfig;
using game::MapNodeActionPanel;
using game::MapNodeActionType;
using map_test::Graph;
using map_test::NodeOf;

// The map screens built as the game builds them, on a headless canvas, over a small run with
// one squad on b.
class MapPanelsTest : public map_test::MapScreensWorld {
 protected:
  void SetUp() override {
    MapScreensWorld::SetUp();
    auto [def, rule] = SquadOnB();
    eng::Random::Script(SquadOnBScript());
    ASSERT_TRUE(Open(def, rule));
    ASSERT_EQ(map->GetNodeEncounters("b").size(), 1u);
    encounterId = map->GetNodeEncounters("b")[0]->encounterId;
    StepFrames(2);
  }

  eng::Vector2 CentreOf(eng::GameObject& object) {
    const auto corners = object.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  void Tap(eng::GameObject& object) {
    StepFrames(1);  // layouts settle
    TapScreen(CentreOf(object));
  }
  std::vector<std::string> ButtonLabels() {
    std::vector<std::string> out;
    for (const auto& b : actions->RuntimeButtons())
      if (b && !b.IsMarkedForDestroy()) out.push_back(b->label->GetText());
    return out;
  }
  game::MapEnemyPreviewContext Ambush(std::function<void(const std::string&)> fight,
                                      std::function<void(const std::string&)> flee) {
    return {*map, encounterId, std::move(fight), std::move(flee), true, "战斗", "逃跑", false};
  }
  void OpenPreview(const game::PanelContext& context) {
    game::UIManager::Instance()->Open<game::MapEnemyPreviewPanel>(context, true);
    StepFor(0.5f);  // the slide-in
  }

  std::string encounterId;
};

// The start node's bar: its buttons, in order, with Chinese labels; a tap on one reaches the
// map as a finger would press it.
TEST_F(MapPanelsTest, ActionBarButtonsReachTheMap) {
  ASSERT_TRUE(actions->IsShown());
  EXPECT_EQ(ButtonLabels(), (std::vector<std::string>{"撤离", "搜索"}));
  std::vector<MapNodeActionType> clicked;
  map->OnNodeActionClickedWithPayload.Add(
      [&](MapNodeActionType t, const std::string&, const std::string&) { clicked.push_back(t); });
  Tap(actions->RuntimeButtons()[0]->GetGameObject());
  EXPECT_EQ(clicked, (std::vector<MapNodeActionType>{MapNodeActionType::Evacuate}));
  // A search click rebuilds the bar from inside the click; the next tap still lands.
  Tap(actions->RuntimeButtons()[1]->GetGameObject());
  StepFrames(1);
  Tap(actions->RuntimeButtons()[1]->GetGameObject());
  EXPECT_EQ(clicked.size(), 3u);

  // Walking hides the buttons; the bar comes back with b's actions, the squad among them.
  map->fogRevealRadius = 2;
  ASSERT_TRUE(map->TryMoveToNode("b"));
  EXPECT_FALSE(actions->RuntimeButtons()[0]->GetGameObject().ActiveInHierarchy());
  eng::Random::Script({0, 1});  // the ambush on arrival misses
  WalkToEnd();
  EXPECT_EQ(ButtonLabels(), (std::vector<std::string>{"搜索", "敌人"}));
}

TEST_F(MapPanelsTest, TeamAndCloseButtons) {
  auto* team = actions->teamButton.Get();
  EXPECT_FALSE(team->GetGameObject().ActiveSelf()) << "no handler, no party button";
  int opened = 0;
  actions->SetTeamButtonHandler([&] { ++opened; });
  EXPECT_TRUE(team->GetGameObject().ActiveSelf());
  Tap(team->GetGameObject());
  EXPECT_EQ(opened, 1);
  actions->SetButtonsVisible(false);
  EXPECT_FALSE(team->GetGameObject().ActiveSelf());
  actions->SetTeamButtonHandler(nullptr);
  actions->SetButtonsVisible(true);
  EXPECT_FALSE(team->GetGameObject().ActiveSelf());
  Tap(actions->closeButton->GetGameObject());
  EXPECT_FALSE(actions->IsShown());
}

struct LabelCase {
  MapNodeActionType type;
  std::string text;
  std::string shown;
};

TEST(MapNodeActionPanelRules, LabelsAndPictures) {
  const std::vector<LabelCase> labels = {
      {MapNodeActionType::Search, " Search ", "搜索"},
      {MapNodeActionType::Search, "search", "search"},
      {MapNodeActionType::Search, "Search Loot", "战利品"},
      {MapNodeActionType::KnownEnemy, "Known Enemy", "敌人"},
      {MapNodeActionType::RandomEvent, "Random Event", "事件"},
      {MapNodeActionType::Evacuate, "Evacuate", "撤离"},
      {MapNodeActionType::KnownEnemy, "  ", "敌人"},
      {static_cast<MapNodeActionType>(9), "", "9"},
      {MapNodeActionType::Search, " 翻找 ", " 翻找 "},
  };
  for (const auto& c : labels) {
    const auto config = MapNodeActionConfig::Create(c.type, c.text, "", true, false);
    EXPECT_EQ(MapNodeActionPanel::GetActionDisplayLabel(&config), c.shown) << c.text;
  }
  EXPECT_EQ(MapNodeActionPanel::GetActionDisplayLabel(nullptr), "");

  // Pictures: search loot first, then a searched search, then the type table, then the default.
  MapNodeActionPanel panel;
  auto sprite = [] { return eng::Sprite::White(); };
  const auto loot = sprite(), lootOpened = eng::Sprite::Create(nullptr, {}, {}),
             searched = eng::Sprite::Create(nullptr, {}, {}),
             enemy = eng::Sprite::Create(nullptr, {}, {}),
             fallback = eng::Sprite::Create(nullptr, {}, {});
  panel.defaultButtonSprite = fallback;
  panel.actionButtonSprites = {{MapNodeActionType::KnownEnemy, enemy},
                               {MapNodeActionType::Search, nullptr}};
  auto pick = [&](MapNodeActionType t, const char* text, bool opened) {
    const auto c = MapNodeActionConfig::Create(t, text, "", true, opened);
    return panel.GetButtonSprite(&c);
  };
  EXPECT_EQ(pick(MapNodeActionType::Search, "Search", true), fallback)
      << "no searched picture: the table (no usable entry), then the default";
  panel.searchedButtonSprite = searched;
  EXPECT_EQ(pick(MapNodeActionType::Search, "Search", true), searched);
  EXPECT_EQ(pick(MapNodeActionType::Search, "Search Loot", true), searched);
  panel.searchLootButtonSprite = loot;
  EXPECT_EQ(pick(MapNodeActionType::Search, "Search Loot", true), loot);
  panel.openedSearchLootButtonSprite = lootOpened;
  EXPECT_EQ(pick(MapNodeActionType::Search, "Search Loot", true), lootOpened);
  EXPECT_EQ(pick(MapNodeActionType::Search, "Search Loot", false), loot);
  EXPECT_EQ(pick(MapNodeActionType::KnownEnemy, "Known Enemy", false), enemy);
  EXPECT_EQ(panel.GetButtonSprite(nullptr), fallback);
}

// The ambush preview: cards of the squad, fight and flee; node input blocked while open. A
// double tap on flee sends one escape.
TEST_F(MapPanelsTest, AmbushPreviewSendsOneChoiceAndBlocksTheMap) {
  int fights = 0, escapes = 0;
  OpenPreview(Ambush([&](const std::string&) { ++fights; },
                     [&](const std::string& id) {
                       EXPECT_EQ(id, encounterId);
                       ++escapes;
                     }));
  ASSERT_TRUE(preview->IsOpen());
  EXPECT_TRUE(map->IsNodeInputBlocked());
  ASSERT_EQ(preview->RuntimeCards().size(), 3u);
  const auto& card = *preview->RuntimeCards()[1];
  EXPECT_EQ(card.nameText->GetText(), "guard名");
  EXPECT_EQ(card.rankText->GetText(), "精英");
  EXPECT_EQ(card.classText->GetText(), "未知");
  EXPECT_EQ(card.levelText->GetText().rfind("Lv.", 0), 0u);
  EXPECT_FALSE(preview->closeButton->GetGameObject().ActiveSelf());
  EXPECT_TRUE(preview->escapeButton->GetGameObject().ActiveSelf());

  Tap(preview->escapeButton->GetGameObject());
  Tap(preview->escapeButton->GetGameObject());
  Tap(preview->challengeButton->GetGameObject());
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(fights, 0) << "one choice per opening";

  // Closed (by whoever took the choice): the map takes taps again.
  preview->Close();
  StepFor(0.5f);
  EXPECT_FALSE(preview->IsOpen());
  EXPECT_FALSE(map->IsNodeInputBlocked());
  EXPECT_TRUE(preview->RuntimeCards().empty() || preview->RuntimeCards()[0].IsMarkedForDestroy() ||
              !preview->RuntimeCards()[0]);

  // Reopened, it takes a choice again.
  OpenPreview(Ambush([&](const std::string&) { ++fights; }, nullptr));
  EXPECT_FALSE(preview->escapeButton->IsInteractable()) << "no escape handler";
  Tap(preview->challengeButton->GetGameObject());
  EXPECT_EQ(fights, 1);
}

// A preview with nothing to fight (an id the run does not know, or a bare text context) offers
// no fight, yet can always be closed, and closing hands the map back.
TEST_F(MapPanelsTest, PreviewWithoutAFightCanStillBeClosed) {
  OpenPreview(game::MapEnemyPreviewContext(
      *map, "unknown_enc", [](const std::string&) {}, [](const std::string&) {}, true, "", "",
      false));
  EXPECT_TRUE(map->IsNodeInputBlocked());
  EXPECT_TRUE(preview->RuntimeCards().empty());
  EXPECT_FALSE(preview->challengeButton->IsInteractable());
  EXPECT_FALSE(preview->escapeButton->IsInteractable());
  ASSERT_TRUE(preview->closeButton->GetGameObject().ActiveSelf());
  Tap(preview->closeButton->GetGameObject());
  StepFor(0.5f);
  EXPECT_FALSE(preview->IsOpen());
  EXPECT_FALSE(map->IsNodeInputBlocked());

  OpenPreview(std::string(encounterId));
  EXPECT_EQ(preview->RuntimeCards().size(), 3u);
  EXPECT_EQ(preview->CurrentEncounterId(), encounterId);
}

// Once the run resolves its result, a preview left open sends no fight.
TEST_F(MapPanelsTest, NoChoiceOnceTheRunResolves) {
  int fights = 0;
  OpenPreview(Ambush([&](const std::string&) { ++fights; }, nullptr));
  map->EnterResultResolutionState();
  Tap(preview->challengeButton->GetGameObject());
  EXPECT_EQ(fights, 0);
  preview->Close();
  StepFor(0.5f);
  EXPECT_TRUE(map->IsNodeInputBlocked()) << "the resolving map keeps its input blocked";
}

TEST(MapEnemyPreviewRules, ClassNamesAndCardFallbacks) {
  using game::CharacterClass;
  EXPECT_EQ(game::MapEnemyPreviewPanel::GetClassDisplayName(CharacterClass::Doctor), "医生");
  EXPECT_EQ(game::MapEnemyPreviewPanel::GetClassDisplayName(CharacterClass::Heavy), "重装");
  EXPECT_EQ(game::MapEnemyPreviewPanel::GetClassDisplayName(CharacterClass::None), "未知");
  EXPECT_EQ(game::MapEnemyPreviewPanel::GetClassDisplayName(static_cast<CharacterClass>(7)),
            "未知");
}

}  // namespace
