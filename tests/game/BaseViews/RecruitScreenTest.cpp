/*
 * Drives the recruitment screen with simulated taps and checks its list, detail area, gold
 * spending and party placement. The fixture builds the screen, hands it to the game root, empties
 * the wallet and only then opens it, so tests start from rows drawn with no gold. Tests set the
 * wallet or buildings, tap, and read labels, log and roster. The detail area follows gold at once
 * while rows wait for a whole refresh, so a row has to be enabled by Reopen or by an earlier
 * recruit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/PlayerManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/Scene/GameScreens.h"
#include "game/UI/RecruitPanel.h"
#include "game/UI/RecruitPanelItem.h"
#include "tests/game/BaseViews/BaseRootFixture.h"
#include "tests/support/BaseWorld.h"
#include "tests/support/ButtonCentre.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

// The recruitment screen on authored data (p_001 owned; p_005 and p_006 need the residence at
// level 2 and 3), opened and driven by a finger on the headless screen.
class RecruitScreen : public BaseRootFixture {
 protected:
  void SetUp() override {
    BuildRoot();
    if (HasFatalFailure()) return;
    world = std::make_unique<BaseWorld>(assets);
    ASSERT_TRUE(world->Complete());
    ASSERT_NE(root.kit, nullptr);
    ASSERT_NE(root.roster, nullptr);
    panel = &RecruitPanel::Build(*root.kit, *root.canvas->FindChild("Popup"), root.ui);
    GameScreens::HandOver(*panel, root);
    Step();
    world->wallet->Set(ResourceType::Gold, 0);
    panel->Open();
    StepFor(0.5f);
  }

  // Rows take the gold of the last whole refresh; reopening refreshes them.
  void Reopen() {
    panel->Close();
    StepFor(0.5f);
    panel->Open();
    StepFor(0.5f);
  }
  void TapDetailRecruit() { Tap(ButtonCentre(panel->GetGameObject(), "DetailRecruitButton")); }
  // Press and release each get a frame of their own, so the press is handled before the release
  // arrives.
  void Tap(eng::Vector2 screen) {
    Backend().PointerDown(screen.x, screen.y);
    Step();
    Backend().PointerUp(screen.x, screen.y);
    Step();
  }
  // The recruit button of the row showing `characterId`.
  void TapRowOf(const std::string& characterId) {
    for (const auto& row : panel->SpawnedItems()) {
      if (row && row->Template() && row->Template()->CharacterID == characterId) {
        Tap(ButtonCentre(row->GetGameObject(), "RecruitButton"));
        return;
      }
    }
    // A missing row fails the test without stopping it, so the checks after the tap still run and
    // report.
    ADD_FAILURE() << "no row for " << characterId;
  }
  std::vector<std::string> ListedIds() const {
    std::vector<std::string> ids;
    for (const auto& row : panel->SpawnedItems()) ids.push_back(row->Template()->CharacterID);
    return ids;
  }
  // A null label reads as "?", which keeps an unwired label apart from one that is merely empty.
  static std::string Text(const eng::Ref<eng::TextLabel>& label) {
    return label ? label->GetText() : "?";
  }

  std::unique_ptr<BaseWorld> world;
  RecruitPanel* panel = nullptr;
};

TEST_F(RecruitScreen, ListsUnownedTemplatesWhoseBuildingIsBuiltInSortOrder) {
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"p_002", "p_003", "p_004"}));
  EXPECT_EQ(Text(panel->detailNameText), "林雪");
  EXPECT_EQ(Text(panel->detailClassText), "Doctor");
  EXPECT_EQ(Text(panel->detailRequirementText), "无需建筑条件");
  EXPECT_EQ(Text(panel->detailCostText), "招募费用: 300 Gold");
  EXPECT_EQ(Text(panel->recruitButtonText), "金币不足。");
  EXPECT_FALSE(panel->recruitButton->IsInteractable());
  const RecruitPanelItem& first = *panel->SpawnedItems().front();
  EXPECT_EQ(Text(first.classText), "医生");
  EXPECT_EQ(Text(first.costText), "招募费用: 300");
  EXPECT_EQ(Text(first.buildingText), "无建筑要求");

  // Upgrading the residence while the screen is open lists the hero it gates.
  world->buildings->LoadRuntimeStates({{"building_residence", 2, true}});
  // The event is raised by hand after the state is loaded, and the list is read with no Step
  // between, so the panel must relist inside the handler. Level 2 admits p_005, while p_006 needs
  // level 3 and stays out.
  world->buildings->OnBuildingUpgraded.Raise("building_residence", 2);
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"p_002", "p_003", "p_004", "p_005"}));
  EXPECT_EQ(Text(panel->SpawnedItems().back()->buildingText), "building_residence Lv.2");
}

TEST_F(RecruitScreen, RecruitWithoutEnoughGoldIsRefusedWithAToastAndSpendsNothing) {
  // One short of the 300 that p_002 costs, the closest amount that must still be refused.
  world->wallet->Set(ResourceType::Gold, 299);
  TapDetailRecruit();  // disabled: no effect
  TapRowOf("p_002");   // disabled too
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 299);

  // Rows enabled by the gold of their refresh still go through the rules when gold dropped since.
  world->wallet->Set(ResourceType::Gold, 800);
  // Reopening with 800 enables the row; the drop to 299 afterwards leaves it tappable, which lets
  // the tap reach the gold check behind the button.
  Reopen();
  EXPECT_TRUE(panel->SpawnedItems().front()->recruitButton->IsInteractable());
  world->wallet->Set(ResourceType::Gold, 299);
  EXPECT_TRUE(panel->SpawnedItems().front()->recruitButton->IsInteractable())
      << "rows keep the state of the last whole refresh";
  EXPECT_EQ(Text(panel->recruitButtonText), "金币不足。");
  log_.Clear();
  TapRowOf("p_002");
  EXPECT_TRUE(log_.ContainsAny("金币不足。")) << "the refusal is a toast";
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 299);
  EXPECT_FALSE(root.roster->IsOwnedCharacter("p_002"));
  EXPECT_EQ(root.roster->playerCharacterList.size(), 1u);
  EXPECT_FALSE(log_.ContainsAny("招募成功"));
}

TEST_F(RecruitScreen, GoldChangesRedrawTheDetailButtonAndARecruitTakesTheGold) {
  world->wallet->Set(ResourceType::Gold, 800);
  EXPECT_EQ(Text(panel->recruitButtonText), "招募") << "the detail follows gold at once";
  EXPECT_TRUE(panel->recruitButton->IsInteractable());

  log_.Clear();
  TapDetailRecruit();
  // 800 - 300 = 500. The recruit also refreshes the rows with the new balance, so p_003's row
  // becomes tappable without a Reopen.
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 500);
  EXPECT_TRUE(root.roster->IsOwnedCharacter("p_002"));
  EXPECT_TRUE(log_.ContainsAny("林雪招募成功，已自动加入出战阵容。"));
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"p_003", "p_004"}));
  EXPECT_EQ(Text(panel->detailNameText), "赵铁") << "the first listed becomes the selection";

  // A row's own button recruits its template, even when another one is selected.
  TapRowOf("p_004");  // 800 > 500: the row is disabled
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 500);
  TapRowOf("p_003");
  // The 500 left pays for p_003 exactly, so a price equal to the balance is accepted.
  EXPECT_EQ(world->wallet->Get(ResourceType::Gold), 0);
  EXPECT_TRUE(root.roster->IsOwnedCharacter("p_003"));
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"p_004"}));
}

TEST_F(RecruitScreen, AFullPartySendsTheRecruitToTheReserveAndAnEmptyListSaysSo) {
  ASSERT_TRUE(root.roster->SetActivePartySize(1));
  world->wallet->Set(ResourceType::Gold, 100000);
  log_.Clear();
  TapDetailRecruit();
  EXPECT_TRUE(log_.ContainsAny("林雪招募成功，已加入后备队伍。"));
  // The same button recruits three heroes in turn, as each recruit moves the selection to the
  // first one still listed: p_002, p_003, then p_004. The residence still hides p_005 and p_006,
  // so the list ends empty with both unowned.
  TapDetailRecruit();
  TapDetailRecruit();
  EXPECT_TRUE(panel->SpawnedItems().empty());
  EXPECT_EQ(Text(panel->emptyText), "当前没有可见的可招募角色。");
  EXPECT_EQ(Text(panel->detailNameText), "暂无角色");
  EXPECT_EQ(Text(panel->detailClassText), "");
  EXPECT_EQ(Text(panel->detailDescriptionText), "暂无招募说明。");
  EXPECT_EQ(Text(panel->detailCostText), "");
  EXPECT_EQ(Text(panel->recruitButtonText), "不可招募");
  // Plenty of gold is left here, 100000 minus 300, 500 and 800, so it is the missing selection
  // that disables the button.
  EXPECT_FALSE(panel->recruitButton->IsInteractable());
}

}  // namespace
}  // namespace game
