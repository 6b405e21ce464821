#include <gtest/gtest.h>

#include <string>

#include "engine/ui/TextLabel.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/UI/Maps/MapCountdownPanel.h"
#include "tests/game/Maps/MapTestWorld.h"

namespace {

using game::MapCountdownPanel;

class MapCountdownTest : public map_test::MapWorld {
 protected:
  bool OpenTimed(int seconds) {
    auto def = map_test::Graph("n0 n1", "n0-n1");
    def->timeLimitSeconds = seconds;
    return Open(def);
  }
  std::string Text() const {
    auto* panel = map->countdownPanel.Get();
    return panel && panel->countdownText ? panel->countdownText->GetText() : "<none>";
  }
  bool Red() const {
    return map->countdownPanel->countdownText->GetColor() == map->countdownDangerColor;
  }
  bool Shown() const {
    auto* panel = map->countdownPanel.Get();
    return panel && panel->root && panel->root->ActiveInHierarchy();
  }
  // A collection service holding one collected material with the effect.
  void Collect(game::CollectibleEffectType type, float value) {
    if (!inventory)
      inventory = &GetScene().CreateObject("Inventory").AddComponent<game::InventoryManager>();
    map->inventory = inventory;
    auto item = std::make_shared<game::BuildingMaterialItemData>();
    item->id = item->itemID = item->name = "bonus" + std::to_string(inventory->ItemList.size());
    item->itemType = game::ItemType::BuildingMaterial;
    item->isCollectible = true;
    item->collectibleEffects = {{type, 0, value}};
    inventory->ItemList.push_back(item);
    if (!collection) collection = &AddCollection();
    std::string reason;
    ASSERT_TRUE(collection->TryCollect(item.get(), reason)) << reason;
  }
  game::InventoryManager* inventory = nullptr;
  game::CollectionBuffService* collection = nullptr;
};

TEST(MapCountdownFormat, MinutesAndSecondsWithTwoDigitsAtLeast) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{3725, "62:05"}, {6000, "100:00"}, {-5, "00:00"}, {0, "00:00"}, {59, "00:59"}};
  for (const auto& c : cases) EXPECT_EQ(MapCountdownPanel::FormatCountdownTime(c.seconds), c.text);
}

// Whole seconds shown round up; red from 60 shown seconds; the frame that reaches zero shows
// 00:00 and ends the run once: the walk stops, input and the action bar go, the run resolves.
TEST_F(MapCountdownTest, CountsDownShowsTheDangerColourAndExpiresOnce) {
  ASSERT_TRUE(OpenTimed(61));
  ASSERT_NE(map->countdownPanel.Get(), nullptr);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Text(), "剩余时间: 01:01");
  StepFrames(2, 0.25f);  // 60.5 left
  EXPECT_EQ(Text(), "剩余时间: 01:01");
  EXPECT_FALSE(Red());
  StepFrames(2, 0.25f);  // 60.0 left
  EXPECT_EQ(Text(), "剩余时间: 01:00");
  EXPECT_TRUE(Red());
  StepFrames(239, 0.25f);  // 0.25 left
  EXPECT_EQ(Text(), "剩余时间: 00:01");
  EXPECT_FALSE(map->IsMapTimeExpired());
  ASSERT_TRUE(map->TryMoveToNode("n1"));
  ASSERT_TRUE(map->IsMoving());
  const int hides = panel->hideCount;
  Step(0.25f);
  EXPECT_EQ(Text(), "剩余时间: 00:00");
  EXPECT_TRUE(Red());
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(map->IsMapTimeExpired());
  EXPECT_TRUE(map->IsResolvingMapResult());
  EXPECT_TRUE(map->IsNodeInputBlocked());
  EXPECT_FALSE(map->IsMoving());
  EXPECT_FALSE(map->HasActiveTimeLimit());
  EXPECT_GT(panel->hideCount, hides);
  const int hidesAfter = panel->hideCount;
  map->HandleMapTimeExpired();
  StepFrames(5, 0.25f);
  EXPECT_EQ(panel->hideCount, hidesAfter) << "expires once";
  EXPECT_EQ(map->RemainingTimeSeconds(), 0.f);
}

TEST_F(MapCountdownTest, UntimedMapShowsNoneAndNeverExpires) {
  ASSERT_TRUE(OpenTimed(0));
  EXPECT_EQ(map->countdownPanel.Get(), nullptr) << "nothing built for an untimed map";
  StepFor(5.f, 0.25f);
  EXPECT_FALSE(map->IsMapTimeExpired());
  EXPECT_FALSE(map->HasActiveTimeLimit());
  // A timed map builds the display; a later untimed one hides it.
  ASSERT_TRUE(OpenTimed(30));
  EXPECT_TRUE(Shown());
  ASSERT_TRUE(OpenTimed(0));
  EXPECT_FALSE(Shown());
}

// The display is built once under the controller and reused, layout untouched, by later runs.
TEST_F(MapCountdownTest, TheBuiltDisplayIsReusedByTheNextMap) {
  ASSERT_TRUE(OpenTimed(600));
  MapCountdownPanel* first = map->countdownPanel.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetGameObject().Name(), "MapCountdownPanel_Auto");
  EXPECT_EQ(first->GetTransform().Parent()->GetGameObject().Name(), "MapCountdownCanvas_Auto");
  EXPECT_EQ(Text(), "剩余时间: 10:00");
  ASSERT_TRUE(OpenTimed(90));
  EXPECT_EQ(map->countdownPanel.Get(), first);
  int canvases = 0;
  for (auto* child : map->GetTransform().Children())
    canvases += child->GetGameObject().Name() == "MapCountdownCanvas_Auto";
  EXPECT_EQ(canvases, 1);
  EXPECT_EQ(Text(), "剩余时间: 01:30");
  // Disabling the controller resets the countdown and hides the display.
  map->GetGameObject().SetActive(false);
  EXPECT_FALSE(map->HasActiveTimeLimit());
  EXPECT_EQ(map->RemainingTimeSeconds(), 0.f);
  EXPECT_FALSE(first->root->ActiveSelf());
}

// The bonus lengthens the limit at opening only; a bonus of -100 % or worse leaves a timed map
// timed (one second) instead of silently removing its limit.
TEST_F(MapCountdownTest, ExplorationBonusAppliesAtOpeningAndNeverRemovesTheLimit) {
  Collect(game::CollectibleEffectType::MapExplorationTimePercent, 0.25f);
  ASSERT_TRUE(OpenTimed(600));
  EXPECT_FLOAT_EQ(map->RemainingTimeSeconds(), 750.f);
  Collect(game::CollectibleEffectType::MapExplorationTimePercent, 0.25f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(map->RemainingTimeSeconds(), 749.75f) << "a mid-run bonus waits for the next map";
  ASSERT_TRUE(OpenTimed(600));
  EXPECT_FLOAT_EQ(map->RemainingTimeSeconds(), 900.f);
  Collect(game::CollectibleEffectType::MapExplorationTimePercent, -2.f);
  ASSERT_TRUE(OpenTimed(600));
  EXPECT_TRUE(map->HasActiveTimeLimit());
  EXPECT_FLOAT_EQ(map->GetEffectiveMapTimeLimitSeconds(), 1.f);
}

// The map keeps counting while a battle is fought; the time-out reaches the mode controller,
// which (without a result panel) confirms at once and returns to the base.
TEST_F(MapCountdownTest, KeepsCountingDuringABattleAndTheModeControllerEndsTheRun) {
  auto& modes = GetScene().CreateObject("Modes").AddComponent<game::BattleModeController>();
  modes.mapController = map;
  modes.enemyDatabase = database;
  map->modeController = modes;
  modes.mapRoot = &map->GetGameObject();
  Step();
  ASSERT_TRUE(OpenTimed(2));
  modes.SetMode(game::BattleModeController::SceneMode::Battle);
  ASSERT_TRUE(map->GetGameObject().ActiveInHierarchy());
  StepFrames(4, 0.25f);
  EXPECT_FLOAT_EQ(map->RemainingTimeSeconds(), 1.f);
  StepFrames(4, 0.25f);
  EXPECT_EQ(modes.CurrentMode(), game::BattleModeController::SceneMode::MainMenu);
  EXPECT_FALSE(modes.IsMapTimeoutResultPending());
  EXPECT_FALSE(map->GetGameObject().ActiveInHierarchy());
}

TEST_F(MapCountdownTest, PausedWhileTheRunResolvesForAnotherReason) {
  ASSERT_TRUE(OpenTimed(30));
  Step(0.25f);
  map->EnterResultResolutionState();
  StepFrames(8, 0.25f);
  EXPECT_FLOAT_EQ(map->RemainingTimeSeconds(), 29.75f);
  EXPECT_FALSE(map->IsMapTimeExpired());
}

}  // namespace
