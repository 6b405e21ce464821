/*
 * Checks that each red marker follows the state behind it: unseen market stock, or enough gold for
 * an upgrade or a recruit. Every test starts from zero gold with its marker dark, changes that one
 * state, sees the marker light up, then does by taps what the marker hints at and sees it go dark.
 * Lit reads a marker through its button's name and is given the menu or the party screen as scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/PlayerManager.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/RecruitPanel.h"
#include "game/UI/TeamPanel.h"
#include "tests/game/Scene/SignedInGame.h"

namespace game {
namespace {

// The red markers of the menu, watched while a finger does what each hint asks for.
class RedDotMarkers : public SignedInGame {
 protected:
  // Whether the marker on that button of `scope` shows: drawn, and never in a finger's way.
  bool Lit(const eng::GameObject& scope, const std::string& button) {
    // Passing true takes in inactive buttons as well, so a marker can be asked about while its
    // screen is closed.
    for (eng::Button* b : scope.GetComponentsInChildren<eng::Button>(true)) {
      if (b->GetGameObject().Name() != button) continue;
      const eng::GameObject* dot = b->GetGameObject().FindChild("RedDot");
      // A button without a marker falls through to the failure below, so a missing marker cannot
      // pass for a dark one.
      if (!dot) break;
      const auto* group = dot->GetComponent<eng::CanvasGroup>();
      EXPECT_TRUE(group && !group->BlocksRaycasts()) << button;
      return dot->ActiveInHierarchy() && group && group->Alpha() == 1.f;
    }
    ADD_FAILURE() << "no marker on " << button;
    return false;
  }
};

TEST_F(RedDotMarkers, TheMarketsMarkerShowsAfterItsNewStockUntilTheScreenOpens) {
  // Without gold the building and recruit markers stay dark, which lets the checks below show that
  // new stock lights the market's marker alone.
  wallet->Set(ResourceType::Gold, 0);
  EXPECT_FALSE(Lit(Menu(), "BlackMarketButton"));
  BlackMarketManager* market = BlackMarketManager::Instance();
  ASSERT_NE(market, nullptr);
  // One entry may not bring new stock, so entries repeat until it comes; the cap of 10 turns stock
  // that never comes into a failed assertion instead of an endless loop.
  for (int entries = 0; entries < 10 && !market->HasUnviewedAutoRefresh(); ++entries)
    market->NotifyBattleMapEntered();  // what the mode controller does on every map opening
  ASSERT_TRUE(market->HasUnviewedAutoRefresh());
  EXPECT_TRUE(Lit(Menu(), "BlackMarketButton"));
  EXPECT_FALSE(Lit(Menu(), "BuildingButton"));
  EXPECT_FALSE(Lit(Menu(), "RecruitButton"));

  Tap(Menu(), "BlackMarketButton");
  auto* screen = GetScene().FindFirst<BlackMarketPanel>(true);
  ASSERT_TRUE(screen && screen->IsOpen());
  // Opening the screen is enough to clear the marker, with nothing bought; the check after closing
  // shows that it does not come back.
  EXPECT_FALSE(Lit(Menu(), "BlackMarketButton"));
  Tap(screen->GetGameObject(), "CloseButton");
  EXPECT_FALSE(Lit(Menu(), "BlackMarketButton"));
}

TEST_F(RedDotMarkers, TheBuildingMarkerGoesWithTheGoldOfTheLastAffordableUpgrade) {
  wallet->Set(ResourceType::Gold, 0);
  EXPECT_FALSE(Lit(Menu(), "BuildingButton"));
  wallet->Set(ResourceType::Gold, 200);  // the medical room's first level, and nothing else
  EXPECT_TRUE(Lit(Menu(), "BuildingButton"));

  Tap(Menu(), "BuildingButton");
  auto* collection = GetScene().FindFirst<BuildingCollectionPanel>(true);
  ASSERT_TRUE(collection && collection->IsOpen());
  // The panel may open on another building, so the next button is tapped until the medical room
  // shows, at most 8 times.
  for (int steps = 0; steps < 8 && collection->CurrentContext() &&
                      collection->CurrentContext()->buildingId != "building_medical";
       ++steps)
    Tap(collection->GetGameObject(), "NextBuildingButton_Auto");
  ASSERT_EQ(collection->CurrentContext()->buildingId, "building_medical");
  Tap(collection->GetGameObject(), "UpgradeButton_Auto");
  // Asserted first, so that the dark marker below follows an upgrade that was really bought.
  ASSERT_EQ(BuildingManager::Instance()->GetCurrentLevel("building_medical"), 1);
  EXPECT_FALSE(Lit(Menu(), "BuildingButton"));
}

TEST_F(RedDotMarkers, TheRecruitMarkersShowWhileARecruitIsAffordable) {
  wallet->Set(ResourceType::Gold, 0);
  const eng::GameObject& team = GetScene().FindFirst<TeamPanel>(true)->GetGameObject();
  EXPECT_FALSE(Lit(Menu(), "RecruitButton"));
  wallet->Set(ResourceType::Gold, 300);  // the cheapest recruit
  EXPECT_TRUE(Lit(Menu(), "RecruitButton"));
  Tap(Menu(), "TeamButton");
  ASSERT_TRUE(GetScene().FindFirst<TeamPanel>(true)->IsOpen());
  EXPECT_TRUE(Lit(team, "RecruitButton")) << "the party screen's way to recruitment";

  Tap(team, "RecruitButton");
  auto* recruit = GetScene().FindFirst<RecruitPanel>(true);
  ASSERT_TRUE(recruit && recruit->IsOpen());
  // Counted before the tap, because the list itself grows with the recruit.
  const size_t owned = PlayerManager::Instance()->playerCharacterList.size();
  Tap(recruit->GetGameObject(), "RecruitButton");  // the first row: the cheapest
  ASSERT_EQ(PlayerManager::Instance()->playerCharacterList.size(), owned + 1);
  // The recruit took the 300 gold, so both markers go dark, on the menu and on the party screen
  // alike.
  EXPECT_FALSE(Lit(Menu(), "RecruitButton"));
  EXPECT_FALSE(Lit(team, "RecruitButton"));
}

}  // namespace
}  // namespace game
