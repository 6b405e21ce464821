#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/RarityConfig.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Maps/MapSelectionSO.h"
#include "game/Maps/RarityTierTableSO.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/Scene/MapScreens.h"
#include "game/UI/Maps/MapDescPanel.h"
#include "game/UI/Maps/MapDescPanelContext.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapsPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "support/SignInButton.h"
#include "support/TestDir.h"
#include "tests/game/Maps/MapTestWorld.h"
#include "tests/support/ButtonCentre.h"

namespace {

using game::ItemType;
using game::MapDescPanel;
using game::MapDifficultyInfo;
using game::MapSelectionEntry;
using game::Rarity;

std::shared_ptr<game::ItemData> Def(const std::string& id, ItemType type, Rarity rarity) {
  auto d = std::make_shared<game::ItemData>();
  d->id = d->itemID = d->name = id;
  d->itemType = type;
  d->rarity = rarity;
  return d;
}

MapDifficultyInfo Difficulty(std::string name, std::string mapId, std::string description = "",
                             std::string level = "") {
  MapDifficultyInfo d;
  d.difficultyName = std::move(name);
  d.mapId = std::move(mapId);
  d.description = std::move(description);
  d.recommendedLevel = std::move(level);
  return d;
}

// The map list and its popup as the game builds them, over a map controller whose "park" and
// "park_hard" search a table that previews Common 70 % and Rare 30 %, and whose "bare" has no
// table; the mode controller holds the map and both panels, as in the game.
class MapSelectionPanelsTest : public map_test::MapWorld {
 protected:
  void SetUp() override {
    MapWorld::SetUp();
    eng::GameObject& canvas = game::GameScene::CreateCanvas(GetScene(), &ui_);
    popup_ = canvas.FindChild("Popup");
    theme_ = std::make_shared<game::UITheme>();
    kit_ = std::make_unique<game::UIKit>(GetScene(), theme_, icons_);

    tiers_ = std::make_shared<game::RarityTierTableSO>();
    tiers_->id = "tiers";
    tiers_->tiers.push_back({1, {{Rarity::Common, 0.6f}, {Rarity::Rare, 0.4f}}});
    table_ = std::make_shared<game::MapDropTableSO>();
    table_->id = "table";
    table_->itemPool = {Def("eq_common", ItemType::Equipment, Rarity::Common),
                        Def("eq_rare", ItemType::Equipment, Rarity::Rare),
                        Def("potion", ItemType::Consumable, Rarity::Common)};
    table_->typeBuckets = {{ItemType::Equipment, false, game::ItemSubType::None, 3},
                           {ItemType::Consumable, false, game::ItemSubType::None, 1}};
    table_->rarityTierTable = eng::AssetRef<game::RarityTierTableSO>(tiers_);
    auto searched = std::make_shared<game::MapActionRuleSO>();
    searched->id = "searched";
    searched->searchDropTable = eng::AssetRef<game::MapDropTableSO>(table_);
    auto plain = std::make_shared<game::MapActionRuleSO>();
    plain->id = "plain";
    auto def = map_test::Graph("a b c", "a-b b-c");
    def->startNodeCandidates = {"a"};
    def->evacNodeCandidates = {"c"};
    definition = def;
    map->mapProfiles = {{"park", def, searched, eng::Color::White()},
                        {"park_hard", def, searched, eng::Color::White()},
                        {"bare", def, plain, eng::Color::White()}};

    MapSelectionEntry park;
    park.mapId = "park";
    park.mapName = "公园";
    park.description = "公园的描述";
    park.recommendedLevel = "1-3";
    park.difficulties = {Difficulty("普通", "park"),
                         Difficulty("", "park_hard", "困难的描述", "4-7"), Difficulty("备用", "")};
    MapSelectionEntry bare;
    bare.mapId = "bare";
    bare.mapName = "空地";
    bare.drops = {{"零件", 12.5f}, {"  ", 50.f}, {"药品", 3.f}};
    MapSelectionEntry unlisted;  // an id without a profile: no rule, so no preview
    unlisted.mapId = "unlisted";
    unlisted.mapName = "未登记";
    unlisted.difficulties = {Difficulty("甲", "")};
    unlisted.difficulties[0].drops = std::vector<game::MapDropRateInfo>{};
    selection.maps = {park, bare, unlisted};
    Build(&selection);
    modes = &GetScene().CreateObject("Modes").AddComponent<game::BattleModeController>();
    LinkModes(*modes);
    modes->mapPanel = maps;
    modes->mapDescPanel = desc;
    desc->modeController = modes;
    desc->mapController = map;
    StepFrames(2);  // panels hide themselves; the mode controller enters the main menu
  }
  void TearDown() override {
    ResetEngine();
    kit_.reset();
    MapWorld::TearDown();
  }

  void Build(const game::MapSelectionSO* list) {
    const auto built =
        game::MapScreens::BuildSelectionPanels(GetScene(), *kit_, *popup_, list, ui_);
    maps = built.maps;
    desc = built.desc;
    auto config = std::make_shared<game::RarityConfig>();
    for (auto [rarity, hex] : {std::pair{Rarity::Common, "#9E9E9E"},
                               {Rarity::Uncommon, "#4CAF50"},
                               {Rarity::Rare, "#2196F3"},
                               {Rarity::Epic, "#9C27B0"},
                               {Rarity::Legendary, "#FF9800"}})
      config->raritySettings.push_back({rarity, eng::Color::FromHex(hex), ""});
    desc->rarityConfig = config;
  }

  // Opens the list as the main menu does and lets it slide in.
  void OpenList() {
    maps->Open();
    StepFor(0.5f);
  }
  void Tap(eng::Vector2 at) {
    StepFrames(1);  // layouts settle
    TapScreen(at);
  }
  void TapCard(const std::string& mapId) {
    Tap(ButtonCentre(maps->GetGameObject(), "MapButton_" + mapId));
  }
  void TapDifficulty(size_t i) {
    ASSERT_LT(i, desc->RuntimeDifficultyButtons().size());
    const auto c = desc->RuntimeDifficultyButtons()[i]
                       ->GetGameObject()
                       .GetTransformAs<eng::RectTransform>()
                       ->GetWorldCorners();
    Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }
  std::vector<std::string> DifficultyLabels() {
    std::vector<std::string> out;
    for (const auto& b : desc->RuntimeDifficultyButtons())
      out.push_back(b->GetGameObject().GetComponentInChildren<eng::TextLabel>(true)->GetText());
    return out;
  }
  std::vector<bool> DifficultyTakesClicks() {
    std::vector<bool> out;
    for (const auto& b : desc->RuntimeDifficultyButtons()) out.push_back(b->IsInteractable());
    return out;
  }
  std::string Drops() { return desc->dropsText->GetText(); }
  std::string DescriptionLine() { return desc->descriptionText->GetText(); }
  std::string LevelLine() { return desc->recommendedLevelText->GetText(); }

  game::MapSelectionSO selection;
  game::MapsPanel* maps = nullptr;
  game::MapDescPanel* desc = nullptr;
  game::BattleModeController* modes = nullptr;

 private:
  eng::GameObject* popup_ = nullptr;
  game::UIManager* ui_ = nullptr;
  eng::IconCache icons_;
  std::shared_ptr<game::UITheme> theme_;
  std::unique_ptr<game::UIKit> kit_;
  std::shared_ptr<game::RarityTierTableSO> tiers_;
  std::shared_ptr<game::MapDropTableSO> table_;
};

const char* const kParkPreview =
    "<color=#9E9E9EFF>普通70%</color>  <color=#4CAF50FF>优秀0%</color>  "
    "<color=#2196F3FF>稀有30%</color>  <color=#9C27B0FF>史诗0%</color>  "
    "<color=#FF9800FF>传说0%</color>";

// A card tap opens the popup beside the card with the map's name, its difficulties (the first
// chosen and refusing taps), its texts and the drop rates the map's table gives.
TEST_F(MapSelectionPanelsTest, ACardOpensItsMapBesideIt) {
  OpenList();
  ASSERT_TRUE(maps->IsOpen());
  ASSERT_EQ(maps->mapButtons.size(), 3u);
  EXPECT_FALSE(desc->IsOpen());
  TapCard("park");
  ASSERT_TRUE(desc->IsOpen());
  EXPECT_EQ(desc->mapNameText->GetText(), "公园");
  EXPECT_EQ(DifficultyLabels(), (std::vector<std::string>{"普通", "Difficulty 2", "备用"}));
  EXPECT_EQ(DifficultyTakesClicks(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(desc->CurrentMapId(), "park");
  EXPECT_EQ(DescriptionLine(), "公园的描述");
  EXPECT_EQ(LevelLine(), "1-3");
  EXPECT_EQ(Drops(), kParkPreview);

  // The card is near the top: the popup goes below it, a gap apart, inside the margins.
  const auto card = maps->mapButtons[0]
                        .Button()
                        ->GetGameObject()
                        .GetTransformAs<eng::RectTransform>()
                        ->GetWorldCorners();
  const auto popup = desc->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(popup[1].y, card[0].y - desc->popupGap, 0.5f);
  EXPECT_NEAR((popup[0].x + popup[2].x) / 2, (card[0].x + card[2].x) / 2, 0.5f);
  EXPECT_GE(popup[0].x, desc->popupMargin.x - 0.5f);
  EXPECT_LE(popup[2].x, 1080 - desc->popupMargin.x + 0.5f);
  EXPECT_GE(popup[0].y, desc->popupMargin.y - 0.5f);
}

// A popup whose size still reads 0 (laid out by a fitter that has not run) is measured before
// it is placed: it ends below the card, not overlapping it.
TEST_F(MapSelectionPanelsTest, AnUnmeasuredPopupIsLaidOutBeforeItIsPlaced) {
  eng::GameObject& popup = desc->GetGameObject();
  auto& size = popup.AddComponent<eng::LayoutElement>();
  size.SetPreferredWidth(600);
  size.SetPreferredHeight(400);
  auto& fitter = popup.AddComponent<eng::ContentSizeFitter>();
  fitter.SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  fitter.SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  popup.GetTransformAs<eng::RectTransform>()->SetSizeDelta({0, 0});
  OpenList();
  TapCard("park");
  const auto card = maps->mapButtons[0]
                        .Button()
                        ->GetGameObject()
                        .GetTransformAs<eng::RectTransform>()
                        ->GetWorldCorners();
  const auto corners = popup.GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(corners[2].x - corners[0].x, 600, 0.5f);
  EXPECT_NEAR(corners[1].y, card[0].y - desc->popupGap, 0.5f);
}

// A difficulty is only another map id with its texts: blank ones fall back to the map's.
TEST_F(MapSelectionPanelsTest, ChoosingADifficultyChangesTheMapAndItsTexts) {
  OpenList();
  TapCard("park");
  TapDifficulty(1);
  EXPECT_EQ(desc->CurrentMapId(), "park_hard");
  EXPECT_EQ(DescriptionLine(), "困难的描述");
  EXPECT_EQ(LevelLine(), "4-7");
  EXPECT_EQ(Drops(), kParkPreview) << "the same table";
  EXPECT_EQ(DifficultyTakesClicks(), (std::vector<bool>{true, false, true}));
  TapDifficulty(2);
  EXPECT_EQ(desc->CurrentMapId(), "park") << "a blank id enters the map's own";
  EXPECT_EQ(DescriptionLine(), "公园的描述");
  EXPECT_EQ(LevelLine(), "1-3");
  EXPECT_EQ(DifficultyTakesClicks(), (std::vector<bool>{true, true, false}));

  // Without a rarity configuration every rate is white.
  desc->rarityConfig = nullptr;
  TapDifficulty(0);
  EXPECT_EQ(Drops(),
            "<color=#FFFFFFFF>普通70%</color>  <color=#FFFFFFFF>优秀0%</color>  "
            "<color=#FFFFFFFF>稀有30%</color>  <color=#FFFFFFFF>史诗0%</color>  "
            "<color=#FFFFFFFF>传说0%</color>");
}

// Bad data: a map whose rule has no drop table shows its plain lines (blank kinds left out), a
// map without any "无"; a map without difficulties gets one "Normal" entering itself; a
// default difficulty outside the list is clamped.
TEST_F(MapSelectionPanelsTest, MapsWithoutDropTablesOrDifficultiesStillShow) {
  OpenList();
  TapCard("bare");
  EXPECT_EQ(DifficultyLabels(), (std::vector<std::string>{"Normal"}));
  EXPECT_EQ(desc->CurrentMapId(), "bare");
  EXPECT_EQ(Drops(), "零件: 12.5%\n药品: 3%");
  EXPECT_EQ(DescriptionLine(), "Map Description") << "the entry's own default";
  Tap(ButtonCentre(desc->GetGameObject(), "CloseButton"));  // the popup covers the next card

  TapCard("unlisted");
  EXPECT_EQ(desc->CurrentMapId(), "unlisted");
  EXPECT_EQ(Drops(), "无") << "its own empty list, not the map's";
  EXPECT_EQ(LevelLine(), "1-5");
  Tap(ButtonCentre(desc->GetGameObject(), "CloseButton"));

  for (const auto& [index, expected] : {std::pair{-3, 0}, {99, 2}}) {
    maps->mapButtons[0].defaultDifficultyIndex = index;
    TapCard("park");
    EXPECT_EQ(desc->SelectedDifficultyIndex(), expected) << index;
  }

  // Opened with anything but its context, the popup keeps what it shows.
  const std::string before = DescriptionLine();
  desc->Open(std::string("park_hard"));
  EXPECT_EQ(DescriptionLine(), before);
  EXPECT_EQ(DifficultyLabels().size(), 3u);
  EXPECT_EQ(desc->CurrentMapId(), "park");
}

// The enter button starts the run through the mode controller, which closes both panels; a
// map id left empty enters nothing.
TEST_F(MapSelectionPanelsTest, EnterStartsTheChosenMapThroughTheModeController) {
  OpenList();
  TapCard("park");
  TapDifficulty(1);
  Tap(ButtonCentre(desc->GetGameObject(), "EnterMapButton"));
  EXPECT_EQ(modes->CurrentMode(), game::BattleModeController::SceneMode::Map);
  EXPECT_EQ(map->CurrentMapId(), "park_hard");
  EXPECT_TRUE(map->IsBuilt());
  EXPECT_FALSE(map->IsNodeInputBlocked());
  EXPECT_FALSE(desc->IsOpen());
  StepFor(0.5f);  // the list slides out
  EXPECT_FALSE(maps->IsOpen());

  modes->ExitToMainMenu();
  maps->mapButtons[1].mapId = "";  // "Normal" then enters an empty id
  OpenList();
  TapCard("bare");
  ASSERT_EQ(desc->CurrentMapId(), "");
  Tap(ButtonCentre(desc->GetGameObject(), "EnterMapButton"));
  EXPECT_EQ(modes->CurrentMode(), game::BattleModeController::SceneMode::MainMenu);
  EXPECT_TRUE(desc->IsOpen());
}

// Close, back and reopening: the popup goes with the list, and handlers are never doubled.
TEST_F(MapSelectionPanelsTest, CloseBackAndReopen) {
  OpenList();
  TapCard("park");
  Tap(ButtonCentre(desc->GetGameObject(), "CloseButton"));
  EXPECT_FALSE(desc->IsOpen());
  EXPECT_TRUE(maps->IsOpen());
  TapCard("park");
  Tap(ButtonCentre(maps->GetGameObject(), "BackButton"));
  EXPECT_FALSE(desc->IsOpen()) << "closing the list closes its popup at once";
  StepFor(0.5f);
  EXPECT_FALSE(maps->IsOpen());
  OpenList();
  EXPECT_EQ(maps->mapButtons[0].Button()->ClickListenerCount(), 1);
  Tap(ButtonCentre(maps->GetGameObject(), "CloseButton"));
  StepFor(0.5f);
  EXPECT_FALSE(maps->IsOpen());
}

// No map list at all: the screen opens empty and closes.
TEST_F(MapSelectionPanelsTest, NoMapsShowsAnEmptyList) {
  Build(nullptr);
  StepFrames(2);
  OpenList();
  EXPECT_TRUE(maps->mapButtons.empty());
  Tap(ButtonCentre(maps->GetGameObject(), "BackButton"));
  StepFor(0.5f);
  EXPECT_FALSE(maps->IsOpen());
}

// The popup's side: the most room first (above, below, right, left on a tie), then inside the
// margins; a panel taller than its container ends at the lower limit only when it started
// below it.
TEST(MapDescPanelPlacement, SideAndMargins) {
  const eng::Vector2 margin{16, 16};
  const struct {
    const char* name;
    eng::Rect container;
    eng::Vector2 button, buttonHalf, panelHalf;
    eng::Vector2 expected;
  } cases[] = {
      {"top edge, most room right: right, centred on it, pushed down inside",
       {0, 0, 2000, 400},
       {100, 350},
       {50, 30},
       {150, 100},
       {316, 284}},
      {"room everywhere alike: above",
       {-500, -500, 1000, 1000},
       {0, 0},
       {50, 50},
       {100, 100},
       {0, 166}},
      {"near the top: below", {-540, -960, 1080, 1920}, {0, 800}, {500, 100}, {460, 470}, {0, 214}},
      {"near the right, low and high alike: left",
       {0, 0, 1000, 300},
       {900, 150},
       {40, 40},
       {100, 50},
       {744, 150}},
      {"pushed right from the left edge",
       {0, 0, 400, 1000},
       {60, 200},
       {40, 40},
       {200, 100},
       {216, 356}},
      {"too tall, placed below: the lower limit",
       {0, 0, 1000, 300},
       {500, 280},
       {400, 10},
       {100, 200},
       {500, 216}},
      {"too tall, placed above: the upper limit",
       {0, 0, 1000, 300},
       {500, 20},
       {400, 10},
       {100, 200},
       {500, 84}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const eng::Vector2 at =
        MapDescPanel::PlaceBeside(c.container, c.button, c.buttonHalf, c.panelHalf, 16, margin);
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
  }
}

TEST(MapDescPanelTexts, PercentsShowAtMostTwoDecimals) {
  EXPECT_EQ(MapDescPanel::FormatLegacyDrops({{"甲", 33.333f}, {"乙", 70.f}, {"丙", 0.005f}}),
            "甲: 33.33%\n乙: 70%\n丙: 0.01%");
  EXPECT_EQ(MapDescPanel::FormatLegacyDrops({}), "无");
  const std::string line = MapDescPanel::FormatRarityPreview(
      {{Rarity::Epic, 1.255f}, {static_cast<Rarity>(9), 50.f}}, nullptr);
  EXPECT_NE(line.find("史诗1.26%"), std::string::npos) << line;
  EXPECT_EQ(line.find("50"), std::string::npos) << "only the five preview rarities";
}

// The authored map list enters only maps the controller can open; broken lists are refused.
TEST(MapSelectionContent, AuthoredListAndBrokenLists) {
  eng::AssetDatabase assets;
  game::RegisterGameAssetTypes(assets);
  std::string error;
  ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
  const auto list = assets.Get<game::MapSelectionSO>("map_selection");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->maps.size(), 3u);
  for (const auto& row : list->maps) {
    EXPECT_FALSE(row.icon.empty()) << row.mapId;
    EXPECT_GE(row.difficulties.size(), 2u) << row.mapId;
  }

  const std::string config = R"([{"type": "MapDefinitionSO", "id": "m", "nodes": [{"nodeId": "a"}],
      "startNodeCandidates": ["a"], "evacNodeCandidates": ["a"]},
      {"type": "MapConfigSO", "id": "c", "defaultMapId": "p",
       "mapProfiles": [{"mapId": "p", "mapDefinition": "m"}, {"mapId": "q", "mapDefinition": "m"}]}])";
  const auto listOf = [](const std::string& maps) {
    return R"({"type": "MapSelectionSO", "id": "s", "mapConfig": "c", "maps": )" + maps + "}";
  };
  const struct {
    const char* name;
    std::string list;
    const char* expected;
  } cases[] = {
      {"no maps", listOf("[]"), "maps: the map list is empty"},
      {"blank id", listOf(R"([{"mapId": " "}])"), "maps[0].mapId: blank map id"},
      {"repeated id", listOf(R"([{"mapId": "p"}, {"mapId": "p"}])"), "is listed twice"},
      {"default difficulty outside",
       listOf(R"([{"mapId": "p", "difficulties": [{"mapId": "q"}], "defaultDifficultyIndex": 1}])"),
       "maps[0].defaultDifficultyIndex: outside the 1 difficulties"},
      {"difficulty names no profile",
       listOf(R"([{"mapId": "p", "difficulties": [{"mapId": "nowhere"}]}])"),
       "maps[0].difficulties[0].mapId: map id 'nowhere' is not a profile of 'c'"},
      {"no map configuration", R"({"type": "MapSelectionSO", "id": "s", "maps": [{"mapId": "p"}]})",
       "mapConfig: the map list needs the map configuration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TestDir dir("map-selection-load");
    ASSERT_TRUE(eng::File::WriteAllText(dir / "config.json", config));
    ASSERT_TRUE(eng::File::WriteAllText(dir / "list.json", c.list));
    eng::AssetDatabase database;
    game::RegisterGameAssetTypes(database);
    std::string loadError;
    EXPECT_FALSE(database.LoadFolder(dir.Path(), &loadError));
    EXPECT_NE(loadError.find(c.expected), std::string::npos) << loadError;
  }
}

}  // namespace

namespace {

// The game as squad builds it, signed in: the menu's expedition button, a map card, a
// difficulty and the enter button, each tapped by a finger.
class MapSelectionInGame : public EngineFixture {
 protected:
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(folder_.Path());
    game::RegisterGameAssetTypes(assets_);
    std::string error;
    ASSERT_TRUE(assets_.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    screens = game::GameScene::BuildGame(GetScene(), assets_);
    StepFrames(3);
    ASSERT_TRUE(Tap(kSignInButton));
  }
  void TearDown() override {
    ResetEngine();
    eng::Paths::ResetPersistentDataPath();
  }

  // Taps the visible button of that name; false when none shows.
  bool Tap(const std::string& name) {
    for (auto* button : GetScene().FindAll<eng::Button>()) {
      if (button->GetGameObject().Name() != name || !button->GetGameObject().ActiveInHierarchy())
        continue;
      const auto c =
          button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      Backend().PointerDown((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
      Step();
      Backend().PointerUp((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
      StepFor(0.5f);  // slides settle
      return true;
    }
    return false;
  }

  game::GameScreens::Built screens;

 private:
  TestDir folder_;
  eng::AssetDatabase assets_;
};

TEST_F(MapSelectionInGame, TheMenuLeadsIntoTheChosenDifficulty) {
  auto* modes = game::BattleModeController::Instance();
  ASSERT_NE(modes, nullptr);
  ASSERT_EQ(modes->CurrentMode(), game::BattleModeController::SceneMode::MainMenu);
  // The map and its preview were handed the root's enemy catalogue.
  ASSERT_NE(game::EnemyDatabase::Instance(), nullptr);
  auto* preview = GetScene().FindFirst<game::MapEnemyPreviewPanel>(true);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->enemyDatabase.Get(), game::EnemyDatabase::Instance());
  EXPECT_EQ(screens.map->enemyDatabase.Get(), game::EnemyDatabase::Instance());
  ASSERT_TRUE(Tap("MapsButton")) << "the expedition button shows";
  auto* maps = GetScene().FindFirst<game::MapsPanel>(true);
  auto* desc = GetScene().FindFirst<game::MapDescPanel>(true);
  ASSERT_TRUE(maps && desc);
  ASSERT_TRUE(maps->IsOpen());
  EXPECT_EQ(maps->mapButtons.size(), 3u);
  ASSERT_TRUE(Tap("MapButton_factory"));
  ASSERT_TRUE(desc->IsOpen());
  EXPECT_EQ(desc->mapNameText->GetText(), "废弃工厂");
  ASSERT_EQ(desc->RuntimeDifficultyButtons().size(), 2u);

  // The rates shown are those of the map's authored table at no bonus.
  std::shared_ptr<const game::MapActionRuleSO> rule;
  ASSERT_TRUE(screens.map->TryGetActionRule("factory_hard", rule));
  std::map<Rarity, float> percents;
  ASSERT_TRUE(rule->searchDropTable->TryGetRarityPreviewPercents(0, percents));
  const auto shown = [&] { return desc->dropsText->GetText(); };
  desc->RuntimeDifficultyButtons()[1]->GetGameObject().SetName("Hard");
  ASSERT_TRUE(Tap("Hard"));
  EXPECT_EQ(desc->CurrentMapId(), "factory_hard");
  for (Rarity r : MapDescPanel::PreviewRarities) {
    const std::string segment = MapDescPanel::RarityDisplayName(r) +
                                eng::Text::FormatUpTo(percents.count(r) ? percents[r] : 0.f, 2) +
                                "%</color>";
    EXPECT_NE(shown().find(segment), std::string::npos) << segment << " in " << shown();
  }

  ASSERT_TRUE(Tap("EnterMapButton"));
  EXPECT_EQ(modes->CurrentMode(), game::BattleModeController::SceneMode::Map);
  EXPECT_EQ(screens.map->CurrentMapId(), "factory_hard");
  EXPECT_FALSE(maps->IsOpen());
  EXPECT_FALSE(desc->IsOpen());
  EXPECT_FALSE(screens.map->IsNodeInputBlocked());
}

}  // namespace
