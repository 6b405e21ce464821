#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "game/Battle/BattleManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Scene/GameRoot.h"
#include "game/Scene/GameScene.h"
#include "game/Scene/MapScreens.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeActionPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIPanel.h"
#include "tests/game/Maps/MapTestWorld.h"
#include "tests/support/ButtonCentre.h"

namespace {

using Mode = game::BattleModeController::SceneMode;

// A run entered through the mode controller on a b-squad map (a - b - c, start a), with the
// map's action bar and enemy preview built as the game builds them. Arriving on b ambushes.
class MapFlowMendsTest : public map_test::MapScreensWorld {
 protected:
  void SetUp() override {
    MapScreensWorld::SetUp();
    preview->mapController = map;
    result = &GetScene()
                  .CreateObject("Result", *canvas->FindChild("Popup"))
                  .AddComponent<map_test::StandInPanel>(ui);
    auto [def, squadRule] = SquadOnB();
    definition = def;
    rule = squadRule;
    map->mapProfiles = {game::MapProfile{"test", def, rule, eng::Color::White()}};
    map->enemyAmbushOnEnterChance = 1.f;

    // Wired before it wakes, so that it subscribes to the map.
    eng::GameObject& modesObject = GetScene().CreateObject("Modes");
    modesObject.SetActive(false);
    modes = &modesObject.AddComponent<game::BattleModeController>();
    LinkModes(*modes);
    modes->mapEnemyPreviewPanel = preview;
    modes->battleResultPanel = result;
    modesObject.SetActive(true);
    StepFrames(2);
    Enter();
  }
  void Enter() {
    eng::Random::Script(SquadOnBScript());
    modes->EnterMap("test");
    ASSERT_EQ(modes->CurrentMode(), Mode::Map);
    ASSERT_EQ(map->GetNodeEncounters("b").size(), 1u);
    encounterId = map->GetNodeEncounters("b")[0]->encounterId;
    StepFrames(2);
  }
  // Walks onto b, where the squad ambushes: the preview slides in with fight and flee.
  void Ambush() {
    TapNode("b");
    WalkToEnd();
    StepFor(0.5f);
    ASSERT_EQ(map->CurrentNodeId(), "b");
    ASSERT_TRUE(preview->IsOpen());
    ASSERT_TRUE(map->IsNodeInputBlocked());
  }
  void TapPreview(const std::string& button) {
    StepFrames(1);
    TapScreen(ButtonCentre(preview->GetGameObject(), button));
    StepFor(0.5f);  // the preview's slide-out
  }
  game::BattleManager& AddBattle() {
    auto& battle = GetScene().CreateObject("Battle").AddComponent<game::BattleManager>();
    game::GameRoot::HandSkills(battle);
    modes->battleManager = battle;
    return battle;
  }

  map_test::StandInPanel* result = nullptr;
  game::BattleModeController* modes = nullptr;
  std::shared_ptr<game::MapActionRuleSO> rule;
  std::string encounterId;
};

// An ambush whose fight cannot start (no battle service, or a squad the catalogue lacks) gives
// the map back whichever button the player taps, instead of a preview with no way out.
TEST_F(MapFlowMendsTest, AnUnfightableAmbushGivesTheMapBack) {
  const struct {
    const char* name;
    bool battle;
    const char* button;
    const char* warning;
  } cases[] = {
      {"no battle service, fight", false, "ChallengeButton", nullptr},
      {"no battle service, flee", false, "EscapeButton", nullptr},
      {"squad outside the catalogue, fight", true, "ChallengeButton", "no valid enemies"},
      {"squad outside the catalogue, flee", true, "EscapeButton", "no valid enemies"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.battle && !modes->battleManager) {
      AddBattle();
      database->enemies.clear();
    }
    Enter();
    Ambush();
    TapPreview(c.button);
    EXPECT_FALSE(preview->IsOpen());
    EXPECT_EQ(modes->CurrentMode(), Mode::Map);
    EXPECT_FALSE(modes->IsBattleEntryTransitionInProgress());
    EXPECT_FALSE(map->IsNodeInputBlocked());
    EXPECT_TRUE(actions->IsShown());
    if (c.warning) {
      EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, c.warning));
    }
  }
}

// The time-out closes the preview with the rest of the map's transient screens, and no fight
// or escape starts while the run resolves.
TEST_F(MapFlowMendsTest, TheTimeOutClosesThePreviewAndRefusesFights) {
  AddBattle();
  Ambush();
  modes->HandleMapTimeExpired();
  EXPECT_TRUE(result->IsOpen());
  StepFor(0.5f);
  EXPECT_FALSE(preview->IsOpen());
  EXPECT_TRUE(map->IsNodeInputBlocked());
  modes->StartBattleFromEncounter(encounterId);
  modes->TryEscapeAmbush(encounterId);
  EXPECT_FALSE(modes->IsBattleEntryTransitionInProgress());
  EXPECT_EQ(modes->CurrentMode(), Mode::Map);
  EXPECT_TRUE(result->IsOpen()) << "the time-out result waits for its confirmation";

  // Leaving the map closes an open preview as well.
  modes->ConfirmMapTimeoutFailure();
  Enter();
  Ambush();
  modes->ExitToMainMenu();
  StepFor(0.5f);
  EXPECT_FALSE(preview->IsOpen());
}

// A map entered again while the run resolves a result (already in Map mode) starts unblocked:
// a tap walks.
TEST_F(MapFlowMendsTest, ReenteringAResolvedRunUnblocksTheNewRun) {
  map->EnterResultResolutionState();
  ASSERT_TRUE(map->IsNodeInputBlocked());
  Enter();
  EXPECT_FALSE(map->IsResolvingMapResult());
  EXPECT_FALSE(map->IsNodeInputBlocked());
  map->enemyAmbushOnEnterChance = 0.f;
  TapNode("b");
  EXPECT_TRUE(map->IsMoving());
}

// A walk under way when a battle begins stops where it is (a tap can land between the preview's
// close and the battle's start).
TEST_F(MapFlowMendsTest, AWalkStopsWhenABattleBegins) {
  map->enemyAmbushOnEnterChance = 0.f;
  TapNode("b");
  ASSERT_TRUE(map->IsMoving());
  AddBattle();
  modes->EnterBattle();
  EXPECT_FALSE(map->IsMoving());
  StepFor(3.f);
  EXPECT_EQ(map->CurrentNodeId(), "a");
}

// A map that cannot be opened from the base sends the player back there with a message instead of
// onto the last run's graph; inside a run a refused rebuild keeps the run.
TEST_F(MapFlowMendsTest, AMapThatCannotOpenLeavesNoStaleRun) {
  modes->ExitToMainMenu();
  StepFrames(2);
  modes->EnterMap("nowhere");
  StepFrames(2);
  EXPECT_EQ(modes->CurrentMode(), Mode::MainMenu);
  EXPECT_FALSE(map->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "Map could not be opened: nowhere"));

  Enter();
  modes->EnterMap("nowhere");
  EXPECT_EQ(modes->CurrentMode(), Mode::Map);
  EXPECT_EQ(map->CurrentMapId(), "test");
}

}  // namespace
