/*
 * Takes pictures of a running fight and of the result card. SetUp builds the battle screens into
 * the game's scene and connects the result card to the ad service and the managers. The HUD test
 * fills the roster and the enemy list, starts the battle and steps frames until the wanted effects
 * are on screen. The result test opens the same card once per context and closes it before the
 * next. Both check their pictures by counting pixels near a theme colour.
 */
#include "game/Scene/BattleScreens.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "gallery/GalleryFixture.h"
#include "game/Ads/AdService.h"
#include "game/Ads/DesktopAdNetworkSdk.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Session/SaveManager.h"
#include "game/UI/Battle/CharacterFeedback.h"
#include "game/UI/Battle/DamageTextPopup.h"
#include "game/UI/Battle/SkillProjectileView.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/UIManager.h"

namespace {

using game::BattleOutcome;
using game::BattleResultPanelContext;

// The battle screens on the game's main scene: the HUD over a fight between the authored party
// and two squads, and the result card in each of its contexts.
class BattleScreenPictures : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    if (IsSkipped()) return;
    GetScene().Build([&](eng::Scene& scene) {
      screens =
          game::BattleScreens::Build(scene, Kit(), Layer("Base"), Layer("Popup"), Layer("Overlay"),
                                     game::BattleManager::Instance(), game::UIManager::Instance());
      // Pictures run on the real clock: the card is shown in place, not mid-slide.
      screens.result->enterDuration = 0.f;
      screens.result->exitDuration = 0.f;
      auto sdk = std::make_shared<game::DesktopAdNetworkSdk>();
      auto& ads = scene.CreateObject("Ads").AddComponent<game::AdService>(sdk);
      ads.appId = game::DesktopAdNetworkSdk::kStandInAppId;
      ads.appKey = game::DesktopAdNetworkSdk::kStandInAppKey;
      ads.defaultRewardedPlacementId = game::DesktopAdNetworkSdk::kStandInPlacementId;
      screens.result->adService = &ads;
    });
    // The scene's services, handed over as the game's screens are.
    screens.result->inventoryManager = game::InventoryManager::Instance();
    screens.result->saveManager = game::SaveManager::Instance();
    screens.result->modeController = game::BattleModeController::Instance();
    GetEngine().Step(1.f / 60);
  }

  // Makes a character from a template id. The player roster is looked through first and the enemy
  // database only when it has no match, so an id in both gives the player template. The runtime is
  // built with fixed starting values and then brought to the asked level by ResetToLevel.
  std::shared_ptr<game::CharacterRuntime> Make(const std::string& id, int level,
                                               int skillLevel = 0) {
    auto* roster = game::PlayerManager::Instance();
    std::shared_ptr<game::CharacterStatTemplateSO> t;
    for (const auto& candidate : roster->SourcePlayerSOList)
      if (candidate && candidate->id == id) t = candidate;
    if (!t) {
      if (auto* enemies = game::EnemyDatabase::Instance())
        for (const auto& e : enemies->enemies)
          if (e && e->id == id) t = e;
    }
    EXPECT_TRUE(t) << id;
    auto r = std::make_shared<game::CharacterRuntime>(t, t->CharacterName, 1, 0, 100, t->TeamSkills,
                                                      skillLevel);
    r->ResetToLevel(level);
    return r;
  }

  game::BattleScreens::Built screens;
};

TEST_F(BattleScreenPictures, HudOverAFight) {
  auto* roster = game::PlayerManager::Instance();
  auto* battle = game::BattleManager::Instance();
  ASSERT_TRUE(roster && battle);
  std::vector<std::shared_ptr<game::CharacterRuntime>> party;
  for (int i = 0; i < 4 && i < static_cast<int>(roster->SourcePlayerSOList.size()); ++i)
    party.push_back(Make(roster->SourcePlayerSOList[static_cast<size_t>(i)]->id, 5, 1));
  roster->playerCharacterList = party;
  // The ids are rebuilt from the party, so that they and the character list name the same
  // characters in the same order.
  roster->activePartyCharacterIds.clear();
  for (const auto& p : party) roster->activePartyCharacterIds.push_back(p->CharacterId());
  battle->SetEnemyCharacterList(
      {Make("enemy_scav_thug", 4), Make("enemy_scav_thug", 4), Make("enemy_scav_thug", 5)});
  screens.battleRoot->SetActive(true);  // as the mode controller shows it
  battle->StartBattle();
  ASSERT_TRUE(battle->IsBattleRunning());
  game::UIManager::Instance()->Open<game::BattleHUDPanel>();
  GetEngine().StepFrames(30);
  const GalleryPicture p = Capture("battle_hud_mid_fight");
  const game::UITheme& t = Theme();
  EXPECT_GT(p.CountNear(0, 1500, 1080, 420, t.palette.danger, 0.08f), 3000) << "the escape button";
  EXPECT_GT(p.CountNear(0, 1500, 1080, 420, t.palette.text, 0.12f), 300) << "the chance label";

  // Later in the fight: floating numbers over the units, then a skill being cast.
  const auto playing = [&] {
    int n = 0;
    // A playing popup adds 1 and an idle one 0, so popups that are in the scene but not playing do
    // not count.
    for (auto* popup : GetScene().FindAll<game::DamageTextPopup>()) n += popup->IsPlaying();
    return n;
  };
  // Steps one frame at a time and stops at the first with three numbers playing, so the picture
  // catches them while they play. After 900 frames it gives up and the check below fails.
  for (int i = 0; i < 900 && playing() < 3; ++i) GetEngine().StepFrames(1);
  EXPECT_GE(playing(), 3);
  Capture("battle_damage_numbers");
  const auto casting = [&] {
    // A cast shows either as a telegraph on a character or as a projectile in the scene; either
    // one ends the wait.
    for (auto* feedback : GetScene().FindAll<game::CharacterFeedback>())
      if (feedback->IsTelegraphPlaying()) return true;
    return !GetScene().FindAll<game::SkillProjectileView>().empty();
  };
  // Ends at a cast, at the end of the battle or after 1800 frames, and the picture is taken in
  // each case.
  for (int i = 0; i < 1800 && !casting() && battle->IsBattleRunning(); ++i)
    GetEngine().StepFrames(1);
  Capture("battle_skill_cast");
}

class ResultPictures : public BattleScreenPictures {};

TEST_F(ResultPictures, EachContext) {
  auto* inventory = game::InventoryManager::Instance();
  ASSERT_TRUE(inventory);
  inventory->RefreshBagCapacity();
  for (const char* id : {"consumable_medkit", "equip_smg_vector", "material_plank"}) {
    std::shared_ptr<game::ItemData> d;
    ASSERT_TRUE(inventory->TryFindItemById(id, d));
    inventory->BagInventoryData->TryAddItem(inventory->CreateRuntimeFromDefinition(d, false));
  }
  BattleResultPanelContext won;
  won.outcome = BattleOutcome::PlayerWin;
  won.descriptionMode = game::BattleResultDescriptionMode::BattleExperience;
  // The last two numbers differ in the first and third entries and are equal in the second, so the
  // card gets both cases.
  won.expRewards = std::vector<game::BattleExpRewardInfo>{
      {"老鹰", 120, 4, 5}, {"山猫", 120, 5, 5}, {"医生", 80, 2, 3}};
  BattleResultPanelContext lost;
  lost.outcome = BattleOutcome::EnemyWin;
  BattleResultPanelContext evacuation;
  evacuation.outcome = BattleOutcome::PlayerWin;
  evacuation.overrideText = "成功撤离";
  evacuation.descriptionMode = game::BattleResultDescriptionMode::Extraction;
  evacuation.adRewardOffer = game::AdRewardOffer::ForEvacuation("evac");
  evacuation.adRewardOffer->buttonText = "观看广告额外获得带出价值的金币";
  // Set but empty, so the card has an action to hold while the test closes the card itself.
  evacuation.confirmAction = [] {};
  BattleResultPanelContext timeout;
  timeout.outcome = BattleOutcome::EnemyWin;
  timeout.overrideText = "超时失败\n背包中的物品已全部丢失";
  timeout.confirmAction = [] {};
  const struct {
    const char* name;
    BattleResultPanelContext context;
  } cases[] = {{"battle_result_won", won},
               {"battle_result_lost", lost},
               {"battle_result_evacuation", evacuation},
               {"battle_result_timeout", timeout}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game::UIManager::Instance()->Open(typeid(game::BattleResultPanel),
                                      game::PanelContext(c.context));
    GetEngine().StepFrames(3);
    const GalleryPicture p = Capture(c.name);
    // One strip serves all cases, x from 80 to 1000 and y from 460 to 660, so the title has to
    // stay there in each context.
    EXPECT_GT(p.CountNear(80, 460, 920, 200, Theme().palette.text, 0.1f), 500) << "the title";
    // Closed before the next context opens the same panel. With exitDuration at 0 there is no
    // slide to wait for, and a few frames are enough.
    screens.result->Close();
    GetEngine().StepFrames(3);
  }
}

}  // namespace
