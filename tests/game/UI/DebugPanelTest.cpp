/*
 * Boots the whole game on a headless backend and operates the debug panel with simulated keys,
 * taps and typing. SetUp loads the asset folder, builds the scene and runs a few frames; the
 * helpers then queue input and step the engine so that the controls react as they would to a
 * player. Results are read from the panel's labels, the shared managers, the captured log and the
 * toasts. The raw pointers into the scene stay valid until TearDown destroys the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/DebugPanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/NotificationToastItem.h"
#include "support/TestDir.h"

namespace {

using game::DebugPanel;

// Counts separators plus one, so "a\nb" is 2 lines and a trailing newline would count as one more.
int CountLines(const std::string& text) {
  return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The game as squad builds it (development build), with the debug panel shown by its key and
// used by a finger and the keyboard.
class DebugPanelTest : public testing::Test {
 protected:
  void SetUp() override {
#ifndef SQUAD_DEV_BUILD
    // Leaves SetUp at once and the test body doesn't run, but TearDown still does, with an engine
    // that was never created.
    GTEST_SKIP() << "the debug panel is built into development builds only";
#endif
    // Points persistent data at the test's own folder before the game exists, so managers that use
    // it while starting find an isolated place.
    eng::Paths::SetPersistentDataPath(folder.Path());
    game::RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    auto backend = std::make_unique<eng::HeadlessBackend>();
    // The pointer is taken before ownership moves to the engine. It is needed later to inject
    // input.
    headless = backend.get();
    engine = std::make_unique<eng::Engine>(std::move(backend));
    screens = game::GameScene::BuildGame(engine->GetScene(), assets);
    engine->StepFrames(3);
    ASSERT_NE(screens.debug, nullptr);
    panel = screens.debug;
  }
  void TearDown() override {
    // The engine goes first, so whatever still uses the persistent path during shutdown sees the
    // test folder.
    engine.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  // Press and release get a frame each, so the game sees one full press and the next call starts
  // with the key up.
  void PressKey(eng::Key key) {
    headless->KeyDown(key);
    engine->StepFrames(1);
    headless->KeyUp(key);
    engine->StepFrames(1);
  }
  void Show() {
    // The key toggles, so pressing it while the panel is open would close it.
    if (!panel->IsVisible()) PressKey(eng::Key::F9);
    ASSERT_TRUE(panel->IsVisible());
  }
  // Taps the centre of a visible control (button or field) of the panel, or of the whole game
  // with `anywhere`, by name.
  void Tap(const std::string& name, bool anywhere = false) {
    const std::vector<eng::Selectable*> controls =
        anywhere ? engine->GetScene().FindAll<eng::Selectable>()
                 : panel->GetGameObject().GetComponentsInChildren<eng::Selectable>();
    for (auto* control : controls) {
      // Hidden controls can share a name with visible ones or sit where no tap arrives, so they
      // are skipped. The first visible match is used.
      if (!control->GetGameObject().ActiveInHierarchy()) continue;
      if (control->GetGameObject().Name() != name) continue;
      const auto c =
          control->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      // Corners 0 and 2 lie diagonally opposite, so their average is the centre.
      const eng::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
      headless->PointerDown(at.x, at.y);
      engine->StepFrames(1);
      headless->PointerUp(at.x, at.y);
      engine->StepFrames(2);
      return;
    }
    // Records a failure without ending the test, so later checks still run and may fail as a
    // consequence.
    ADD_FAILURE() << "no visible control " << name;
  }
  // Focuses the field, clears it with backspaces and types the text.
  void TypeInto(const std::string& field, const std::string& text) {
    Tap(field);
    // Clears up to 40 characters; backspaces beyond the start do no harm. The whole sequence and
    // the new text are queued before one frame is stepped.
    for (int i = 0; i < 40; ++i) {
      headless->KeyDown(eng::Key::Backspace);
      headless->KeyUp(eng::Key::Backspace);
    }
    headless->TypeText(text);
    engine->StepFrames(1);
  }
  // The message is on screen or waiting for its turn.
  static bool Toasted(const std::string& message) {
    game::NotificationPanel* toasts = game::NotificationPanel::Instance();
    if (!toasts) return false;
    // Toasts are shown in turn, so a message just sent may still be waiting and not yet be on an
    // item.
    const auto& pending = toasts->PendingMessages();
    if (std::find(pending.begin(), pending.end(), message) != pending.end()) return true;
    for (game::NotificationToastItem* item : toasts->ActiveItems())
      if (item->messageText && item->messageText->GetText() == message) return true;
    return false;
  }
  std::string Output() const { return panel->characterStatsTableText->GetText(); }

  // A unit in the scene showing the roster's first character: the panel's target.
  game::CharacterBase& MakeUnit() {
    game::PlayerManager& roster = *game::PlayerManager::Instance();
    EXPECT_FALSE(roster.playerCharacterList.empty());
    // The unit is bound to the roster's own runtime and not to a copy, so a level set through the
    // panel shows up in both places.
    const auto runtime = roster.playerCharacterList.front();
    eng::GameObject& object = engine->GetScene().CreateObject("DebugTarget");
    auto& unit = object.AddComponent<game::CharacterBase>(runtime->Template());
    unit.BindRuntime(runtime);
    engine->StepFrames(1);
    return unit;
  }

  eng::LogCapture log;
  TestDir folder;
  eng::AssetDatabase assets;
  eng::HeadlessBackend* headless = nullptr;
  std::unique_ptr<eng::Engine> engine;
  game::GameScreens::Built screens;
  // Tap and Output work on this pointer, so a test can aim them at another panel.
  DebugPanel* panel = nullptr;
};

TEST_F(DebugPanelTest, HiddenAndInertUntilItsKeyShowsItAndTheKeyHidesItAgain) {
  EXPECT_FALSE(panel->IsVisible());
  // The key has to work although the component is disabled, so it can't depend on the panel's own
  // updates.
  EXPECT_FALSE(panel->Enabled()) << "the panel disables itself when it wakes";
  EXPECT_FALSE(panel->panelRoot->ActiveInHierarchy());
  PressKey(eng::Key::F9);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_TRUE(panel->panelRoot->ActiveInHierarchy());
  PressKey(eng::Key::F9);
  EXPECT_FALSE(panel->IsVisible());
}

TEST_F(DebugPanelTest, TypedLevelsSetTheTargetAndTheButtonsStepLevels) {
  game::CharacterBase& unit = MakeUnit();
  Show();
  TypeInto("LevelInput", "7");
  Tap("ApplyLevelButton");
  EXPECT_EQ(unit.Runtime()->Level(), 7);
  EXPECT_EQ(unit.level(), 7);
  EXPECT_EQ(panel->levelInput->GetText(), "7");

  // Not a whole number: the target's current level is applied again.
  TypeInto("LevelInput", "seven");
  Tap("ApplyLevelButton");
  EXPECT_EQ(unit.Runtime()->Level(), 7);
  EXPECT_EQ(panel->levelInput->GetText(), "7") << "the input shows the target's level again";

  Tap("LevelDownButton");
  EXPECT_EQ(unit.Runtime()->Level(), 6);
  EXPECT_EQ(panel->levelInput->GetText(), "6");

  game::PlayerManager& roster = *game::PlayerManager::Instance();
  // Taken after the level-down step, so the target counts from 6. The up button raises the whole
  // roster by one, including characters that are not the target.
  std::vector<int> before;
  for (const auto& runtime : roster.playerCharacterList) before.push_back(runtime->Level());
  Tap("LevelUpButton");
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(roster.playerCharacterList[i]->Level(), before[i] + 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info,
                           "[DebugPanel] Leveled up all player characters by 1. count=" +
                               eng::Text::ToText(before.size())));
  EXPECT_TRUE(Toasted("已为全部角色提升1级。"));
}

TEST_F(DebugPanelTest, ALevelSetOnTheShownCharacterRefreshesTheCharacterScreen) {
  // This button lies outside the debug panel, so the search covers the whole scene.
  Tap("ZelvButton", true);
  game::CharacterBase& unit = MakeUnit();
  ASSERT_NE(screens.character, nullptr);
  screens.character->Open(game::PanelContext(unit.Runtime()));
  engine->StepFrames(30);
  // The refresh concerns the character on display, so the screen must hold the very runtime that
  // the panel is about to change.
  ASSERT_EQ(screens.character->character, unit.Runtime());
  ASSERT_TRUE(screens.character->characterLevelText);
  Show();
  TypeInto("LevelInput", "9");
  Tap("ApplyLevelButton");
  EXPECT_EQ(screens.character->character->Level(), 9);
  EXPECT_EQ(screens.character->characterLevelText->GetText(), "Lv.9");
}

// Lookup ignores case and outer spaces, while the success message repeats the text exactly as
// typed, which explains the odd spacing in the expected line.
TEST_F(DebugPanelTest, AnItemIdTypedInAnyCaseWithSpacesGoesToTheWarehouseAndBadIdsAreLogged) {
  game::InventoryManager& inventory = *game::InventoryManager::Instance();
  const auto data = inventory.itemDatabase->FindItemById("consumable_bandage");
  ASSERT_NE(data, nullptr);
  const int before = inventory.Queries().GetItemCount(data);
  Show();
  TypeInto("AddItemIdInput", "  CONSUMABLE_Bandage ");
  Tap("AddItemButton");
  EXPECT_EQ(inventory.Queries().GetItemCount(data), before + 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info,
                           "[DebugPanel] Added item to warehouse: itemID=  CONSUMABLE_Bandage , "
                           "itemName=" +
                               data->name));

  struct Case {
    const char* typed;
    const char* warning;
  };
  // Spaces alone count as an empty id and get their own warning, apart from the one for an unknown
  // id.
  for (const Case& c : {Case{"   ", "[DebugPanel] Add item skipped: itemID is empty."},
                        Case{"no_such_item",
                             "[DebugPanel] Add item failed: item not found. "
                             "itemID=no_such_item"}}) {
    TypeInto("AddItemIdInput", c.typed);
    Tap("AddItemButton");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.warning)) << c.typed;
  }
}

TEST_F(DebugPanelTest, AddAllPutsEveryDefinitionIntoTheWarehouseAndReportsTheCounts) {
  game::InventoryManager& inventory = *game::InventoryManager::Instance();
  Show();
  Tap("AddAllItemsButton");
  const int definitions = static_cast<int>(inventory.itemDatabase->Items().size());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info,
                           "[DebugPanel] Added all item definitions to warehouse. addedCount=" +
                               eng::Text::ToText(definitions) + ", failedCount=0, extraPages=5"));
  EXPECT_TRUE(Toasted("已生成" + eng::Text::ToText(definitions) + "个物品到仓库，失败0个。"));
  // At least one and not exactly one, because the warehouse may have held some items before.
  for (const auto& data : inventory.itemDatabase->Items())
    EXPECT_GE(inventory.Queries().GetItemCount(data), 1) << data->itemID;
}

// The table has three heading lines, for name, level range and columns, followed by one row per
// level.
TEST_F(DebugPanelTest, PrintsAStatsTableForEveryLevelOrSaysWhatIsMissing) {
  Show();
  TypeInto("CharacterIdInput", " P_001 ");
  Tap("PrintCharacterStatsButton");
  const std::string table = Output();
  const auto hero = game::PlayerManager::Instance()->SourcePlayerSOList.front();
  ASSERT_EQ(hero->CharacterID, "p_001");
  const int maxLevel = hero->ExperienceCurve->MaxLevel;
  EXPECT_EQ(CountLines(table), 3 + maxLevel);
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // prefix test.
  EXPECT_EQ(table.rfind("角色: " + hero->CharacterName + " (p_001)\n等级范围: 1 - " +
                            eng::Text::ToText(maxLevel) + "\nLv\tHP\tMP\tATK\t",
                        0),
            0u)
      << table;
  // Row 3 is the first after the headings and stands for level 1, where the values equal the
  // template's base values. Column 0 is the level, 1 the health and 8 the critical rate shown as a
  // percentage.
  const auto rows = eng::Text::Split(table, "\n");
  const auto first = eng::Text::Split(rows[3], "\t");
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(first[0], "1");
  EXPECT_EQ(first[1], DebugPanel::FormatNumber(hero->BaseMaxHealth));
  EXPECT_EQ(first[8], DebugPanel::FormatPercent(hero->BaseCriticalRate));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, rows[3]));

  // A template without an experience curve prints the fallback twenty levels.
  auto bare = std::make_shared<game::CharacterStatTemplateSO>();
  bare->CharacterID = "bare_enemy";
  bare->CharacterName = "无曲线";
  // Replaces the enemy list, so the id is found among enemies and not just among player
  // characters.
  panel->sourceEnemySOList = {bare};
  TypeInto("CharacterIdInput", "BARE_enemy");
  Tap("PrintCharacterStatsButton");
  EXPECT_EQ(CountLines(Output()), 3 + 20);

  TypeInto("CharacterIdInput", "  ");
  Tap("PrintCharacterStatsButton");
  EXPECT_EQ(Output(), "请输入角色ID。");
  // The typed id is trimmed before it is put into the message, unlike in the item log.
  TypeInto("CharacterIdInput", " ghost ");
  Tap("PrintCharacterStatsButton");
  EXPECT_EQ(Output(), "未找到角色模板: ghost");
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[DebugPanel] 未找到角色模板: ghost"));
}

// The label is the trimmed id, then the trimmed name, then "squad_" with the zero-based position.
// The third entry has neither id nor name and so becomes squad_2.
TEST_F(DebugPanelTest, PrintsOneLinePerCompositionWithItsNameOrAFallback) {
  eng::RandomScope seeded(3);
  game::EnemyDatabase& enemies = *game::EnemyDatabase::Instance();
  ASSERT_FALSE(enemies.enemies.empty());
  const std::string someId = enemies.enemies.front()->CharacterID;
  game::EnemySquadComposition one;
  one.compositionId = "  duo ";
  // A single enemy taken from a list of one id leaves nothing to chance, so the printed line can
  // be compared exactly.
  one.rules = {{enemies.enemies.front()->EnemyRank, 1, {someId}, true}};
  game::EnemySquadComposition named;
  named.compositionId = " ";
  named.compositionName = " 空组 ";
  named.rules = one.rules;
  game::EnemySquadComposition blank;
  blank.compositionId = "";
  blank.compositionName = "";
  // Nobody has this id, so the squad can't be filled and its line reports the failure without
  // stopping the output.
  blank.rules = {{game::EnemyRank::Normal, 99, {"nobody"}, true}};
  enemies.squadCompositions = {one, named, blank};

  Show();
  Tap("PrintEnemySquadsButton");
  EXPECT_EQ(Output(), "duo: " + someId + "\n空组: " + someId + "\nsquad_2: 生成失败");
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "squad_2: 生成失败"));

  enemies.squadCompositions.clear();
  Tap("PrintEnemySquadsButton");
  EXPECT_EQ(Output(), "EnemyDatabase 未配置 squadCompositions。");
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                           "[DebugPanel] Print enemy squads skipped: squadCompositions is empty."));
}

TEST_F(DebugPanelTest, WithoutATargetTheTelegraphIsSkippedWithAWarning) {
  Show();
  // Switched-off units don't count as targets, so the panel finds none even if the scene contains
  // some.
  for (auto* unit : engine->GetScene().FindAll<game::CharacterBase>())
    unit->GetGameObject().SetActive(false);
  Tap("PlaySkillTelegraphButton");
  EXPECT_TRUE(
      log.Contains(eng::LogLevel::Warning,
                   "[DebugPanel] Play skill telegraph skipped: target character not found."));
}

// A panel placed with no controls builds its own stats-table controls, and its print buttons work.
TEST_F(DebugPanelTest, APanelWithoutControlsBuildsItsOwnAndTheirButtonsPrint) {
  // Placing the new panel beside the built one and stretching it over the same parent gives its
  // controls screen positions that taps can reach.
  eng::GameObject& layer = panel->GetGameObject().GetTransform().Parent()->GetGameObject();
  eng::GameObject& holder = engine->GetScene().CreateUIObject("BareDebug", layer);
  auto& rect = *holder.GetTransformAs<eng::RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsetMin({0, 0});
  rect.SetOffsetMax({0, 0});
  auto& bare = holder.AddComponent<DebugPanel>();
  // These links are copied by hand because this panel doesn't come from the scene builder that
  // wires the other one.
  bare.battleManager = panel->battleManager;
  bare.enemyDatabase = panel->enemyDatabase;
  bare.playerManager = panel->playerManager;
  bare.inventoryManager = panel->inventoryManager;
  bare.characterPanel = panel->characterPanel;
  bare.notificationPanel = panel->notificationPanel;
  bare.unitsInScene = panel->unitsInScene;
  EXPECT_FALSE(bare.IsVisible()) << "without a root it hides its own object";
  bare.EnsureCharacterStatTableUI();
  for (const char* name :
       {"CharacterIdInput_Auto", "PrintCharacterStatsButton_Auto", "PrintEnemySquadsButton_Auto",
        "PlaySkillTelegraphButton_Auto", "CharacterStatsTableText_Auto"})
    EXPECT_NE(holder.FindChild(name), nullptr) << name;
  EXPECT_EQ(holder.FindChild("CharacterIdInput_Auto")
                ->GetTransformAs<eng::RectTransform>()
                ->AnchoredPosition(),
            eng::Vector2(260, -140));
  ASSERT_TRUE(bare.characterStatsTableText);
  EXPECT_EQ(bare.characterStatsTableText->GetText(), "输入角色ID后点击“打印属性表”。");
  bare.SetVisible(true);
  engine->StepFrames(2);
  // From here on Tap and Output use the bare panel, which keeps them from finding controls of the
  // original.
  panel = &bare;
  Tap("PrintCharacterStatsButton_Auto");
  EXPECT_EQ(Output(), "请输入角色ID。");
  Tap("PrintEnemySquadsButton_Auto");
  // A line for a composition contains ": " even when generation failed, whereas the message for an
  // empty list doesn't. The check thus shows that compositions were reached, whatever the random
  // squads are.
  EXPECT_NE(Output().find(": "), std::string::npos) << Output();
}

// Trailing zeros are dropped, so 2.5 doesn't become 2.50, and a percentage is the value times 100
// under the same rule.
TEST(DebugPanelFormat, NumbersAreWholeWhenCloseAndPercentagesKeepTwoDecimals) {
  struct Case {
    float value;
    const char* number;
    const char* percent;
  };
  // 0.125 gives 0.13 because halves round away from zero. 1.005f is stored slightly below 1.005
  // and must still give 1.01, so rounding the exact binary value would fail. 100000.01f is close
  // enough to a whole number to lose its decimals.
  for (const Case& c :
       {Case{0.f, "0", "0%"}, Case{12.f, "12", "1200%"}, Case{2.5f, "2.5", "250%"},
        Case{1.005f, "1.01", "100.5%"}, Case{0.125f, "0.13", "12.5%"}, Case{-3.f, "-3", "-300%"},
        Case{100000.01f, "100000", "10000000%"}, Case{0.1f, "0.1", "10%"}}) {
    EXPECT_EQ(DebugPanel::FormatNumber(c.value), c.number) << c.value;
    EXPECT_EQ(DebugPanel::FormatPercent(c.value), c.percent) << c.value;
  }
}

}  // namespace
