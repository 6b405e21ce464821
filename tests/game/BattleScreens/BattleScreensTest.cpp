/*
 * Runs the battle HUD, unit bars, damage numbers, cast effects, result card and intro banner in a
 * complete game scene, and checks what the player would see and what a tap changes. SetUp loads
 * the data, builds the scene and wires the panels, the mode controller and the ad service to one
 * another, and each test gets a fresh copy of all that. Tests that need a fight call StartBattle,
 * then move time with Step or StepFor and press buttons through Tap. Results are read back from
 * label texts, component state, the fake ad network, the log or the built draw commands, so a
 * change takes effect for a check after the frame that handles it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/Sprite.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/IconCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UISystem.h"
#include "game/Ads/AdService.h"
#include "game/Battle/BattleManager.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/CharacterStats.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Scene/BattleScreens.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameRoot.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Battle/CharacterFeedback.h"
#include "game/UI/Battle/CharacterHudBinder.h"
#include "game/UI/Battle/CharacterHudView.h"
#include "game/UI/Battle/DamageTextPopup.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/BattleStartPromptPanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"
#include "support/FakeAdNetworkSdk.h"

namespace game {
namespace {

// The battle screens on the game's root with all of data/: a party of two authored characters
// against two authored enemies, the HUD, banner and result card, a toast panel, a mode
// controller and an ad service on a scriptable network. Driven by a finger on the screen.
class BattleScreensTest : public EngineFixture {
 protected:
  // Asset types are registered before the folder is loaded, so the loader knows the types it
  // meets. The panels get their services inside the Build callback, before the first Step. The ad
  // placement is made ready and one frame is run before the bag capacity is refreshed.
  void SetUp() override {
    RegisterGameAssetTypes(db);
    std::string error;
    ASSERT_TRUE(db.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    GetScene().Build([&](eng::Scene& scene) {
      root = GameRoot::Build(scene, {.assets = &db, .audio = false});
      kit = std::make_unique<UIKit>(scene, std::make_shared<UITheme>(), icons);
      eng::GameObject& base = *root.canvas->FindChild("Base");
      eng::GameObject& popup = *root.canvas->FindChild("Popup");
      eng::GameObject& overlay = *root.canvas->FindChild("Overlay");
      screens = BattleScreens::Build(scene, *kit, base, popup, overlay, root.battle, root.ui);
      toasts = &scene.CreateUIObject("Toasts", overlay).AddComponent<NotificationPanel>(root.ui);
      modes = &scene.CreateObject("Modes").AddComponent<BattleModeController>();
      modes->battleManager = root.battle;
      modes->uiManager = root.ui;
      modes->playerManager = root.roster;
      modes->enemyDatabase = root.enemies;
      modes->inventoryManager = root.inventory;
      modes->resourceService = root.resources;
      modes->blackMarketManager = root.blackMarket;
      modes->notificationPanel = toasts;
      modes->battleResultPanel = screens.result;
      ads = &scene.CreateObject("Ads").AddComponent<AdService>(sdk);
      ads->appId = "id";
      ads->appKey = "key";
      ads->defaultRewardedPlacementId = "p1";
      screens.result->inventoryManager = root.inventory;
      screens.result->modeController = modes;
      screens.result->adService = ads;
      screens.hud->notificationPanel = toasts;
      screens.result->notificationPanel = toasts;
    });
    sdk->ready.insert("p1");
    Step();
    root.inventory->RefreshBagCapacity();
  }

  // Builds a runtime character from an authored template and then sets its level. The id has to
  // exist in the loaded data: the expectation reports a missing one but does not stop, and the
  // template is read right after it.
  std::shared_ptr<CharacterRuntime> Make(const char* id, int level = 1) {
    auto t = db.Get<CharacterStatTemplateSO>(id);
    EXPECT_TRUE(t) << id;
    auto runtime =
        std::make_shared<CharacterRuntime>(t, t->CharacterName, 1, 0, 100, t->TeamSkills, 0);
    runtime->ResetToLevel(level);
    return runtime;
  }
  // The active party ids are taken from the same two runtimes that go into the roster, so both
  // lists agree. Party and enemies are in place before the battle starts. The final assertion
  // leaves this helper but not the calling test, which runs on with the failure recorded.
  void StartBattle() {
    auto a = Make("player_p_001", 5);
    auto b = Make("player_p_002", 5);
    root.roster->playerCharacterList = {a, b};
    root.roster->activePartyCharacterIds = {a->CharacterId(), b->CharacterId()};
    root.battle->SetEnemyCharacterList({Make("enemy_scav_thug"), Make("enemy_scav_thug")});
    root.battle->StartBattle();
    ASSERT_TRUE(root.battle->IsBattleRunning());
  }

  // Centre of a named button in screen pixels.
  eng::Vector2 CentreOf(const std::string& name) {
    // The first button with a matching name wins, so names should be unique under the canvas. The
    // centre is the midpoint of two opposite corners: x values of 100 and 300 give 200.
    for (eng::Button* button : root.canvas->GetComponentsInChildren<eng::Button>(true)) {
      if (button->GetGameObject().Name() != name) continue;
      const auto c =
          button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    ADD_FAILURE() << "no button " << name;
    return {};
  }
  // Press and release fall in separate frames, so one tap moves the game on by two frames. The
  // position is measured once, before the press, and the release uses the same point.
  void Tap(const std::string& button) {
    const eng::Vector2 at = CentreOf(button);
    Backend().PointerDown(at.x, at.y);
    Step();
    Backend().PointerUp(at.x, at.y);
    Step();
  }
  // Looks at messages still waiting in the queue as well as those on screen, so a check does not
  // depend on how far the toast display has got. The text must match exactly.
  bool Toasted(const std::string& text) {
    for (const std::string& m : toasts->PendingMessages())
      if (m == text) return true;
    for (auto* item : toasts->ActiveItems())
      for (auto* label : item->GetGameObject().GetComponentsInChildren<eng::TextLabel>(true))
        if (label->GetText() == text) return true;
    return false;
  }
  std::string Text(eng::Ref<eng::TextLabel>& label) { return label ? label->GetText() : "<none>"; }

  eng::AssetDatabase db;
  GameRoot root;
  // Declared before the kit that is built from it, so it is destroyed after the kit.
  eng::IconCache icons;
  std::unique_ptr<UIKit> kit;
  BattleScreens::Built screens;
  // The panel, the controller and the ad service are components living in the scene. These plain
  // pointers do not own them, and they are null until SetUp has run.
  NotificationPanel* toasts = nullptr;
  BattleModeController* modes = nullptr;
  // Shared with the ad service, so a test can change which placements are ready, or report an ad
  // result, while the service is using it.
  std::shared_ptr<FakeAdNetworkSdk> sdk = std::make_shared<FakeAdNetworkSdk>();
  AdService* ads = nullptr;
};

TEST_F(BattleScreensTest, EscapeButtonFollowsTheBattleAndAFailedTryToastsAndCoolsDown) {
  BattleHUDPanel& hud = *screens.hud;
  root.ui->Open<BattleHUDPanel>();
  Step();
  // The manager exists but no battle is running. The HUD still shows the manager's escape chance
  // and a zero cooldown, while the button is off.
  EXPECT_EQ(Text(hud.escapeChanceText),
            BattleHUDPanel::ChanceText("逃跑", root.battle->CurrentEscapeChance()));
  EXPECT_EQ(Text(hud.escapeCooldownText), "0.0s");
  EXPECT_FALSE(hud.escapeButton->IsInteractable());

  StartBattle();
  Step();
  const float chance = root.battle->CurrentEscapeChance();
  EXPECT_EQ(Text(hud.escapeChanceText), BattleHUDPanel::ChanceText("逃跑", chance));
  ASSERT_TRUE(root.battle->CanAttemptEscape());
  EXPECT_TRUE(hud.escapeButton->IsInteractable());
  EXPECT_EQ(Text(hud.escapeCooldownText), "可以尝试逃跑");

  eng::Random::Script({0.9999});  // above any chance: the try fails
  Tap("EscapeButton");
  EXPECT_TRUE(Toasted("逃跑失败"));
  EXPECT_TRUE(root.battle->IsBattleRunning());
  EXPECT_FALSE(hud.escapeButton->IsInteractable());
  // The ready prompt holds no letter "s", so finding one shows that the label has switched to the
  // seconds form.
  EXPECT_NE(Text(hud.escapeCooldownText).find('s'), std::string::npos)
      << Text(hud.escapeCooldownText);
  const std::string before = Text(hud.escapeCooldownText);
  // Half a second is several tenths, enough to change a label that shows one decimal.
  StepFor(0.5f);
  EXPECT_NE(Text(hud.escapeCooldownText), before) << "the cooldown counts down";
  // The scripted roll is dropped here so that it cannot reach later random draws.
  eng::Random::ClearScript();

  const struct {
    float chance;
    const char* text;
  } chances[] = {{0.5f, "逃跑 50%"}, {1.7f, "逃跑 100%"}, {-1.f, "逃跑 0%"}, {0.356f, "逃跑 36%"}};
  // Chances are clamped to 0 to 1 and then rounded to a whole percent: 1.7 reads 100%, -1 reads 0%
  // and 0.356 reads 36%.
  for (const auto& c : chances) EXPECT_EQ(BattleHUDPanel::ChanceText("逃跑", c.chance), c.text);
  const struct {
    float seconds;
    const char* text;
  } cooldowns[] = {{1.5f, "1.5s"},  {1.25f, "1.3s"}, {0.25f, "0.3s"},
                   {0.04f, "0.0s"}, {-2.f, "0.0s"},  {12.f, "12.0s"}};
  // Negative times read as zero and halves round up: 1.25 must give 1.3s and 0.25 must give 0.3s,
  // where a format that rounds halves to even would give 1.2s and 0.2s.
  for (const auto& c : cooldowns) EXPECT_EQ(BattleHUDPanel::CooldownText(c.seconds), c.text);
}

TEST_F(BattleScreensTest, WithoutABattleServiceTheHudOffersNoEscape) {
  // The manager goes away with its object, so root.battle must not be used in the rest of this
  // test. The assertion below makes sure that the static instance was cleared too.
  GetScene().DestroyImmediate(root.battle->GetGameObject());
  ASSERT_EQ(BattleManager::Instance(), nullptr);
  BattleHUDPanel& hud = *screens.hud;
  root.ui->Open<BattleHUDPanel>();
  Step();
  EXPECT_EQ(Text(hud.escapeChanceText), "逃跑 0%");
  // Empty, unlike the "0.0s" shown when a manager exists but is idle.
  EXPECT_EQ(Text(hud.escapeCooldownText), "");
  EXPECT_FALSE(hud.escapeButton->IsInteractable());
  Tap("EscapeButton");
  StepFrames(3);
  EXPECT_FALSE(Toasted("逃跑失败"));
  EXPECT_EQ(Text(hud.escapeCooldownText), "") << "refreshing every frame keeps it empty";
}

TEST_F(BattleScreensTest, UnitBarsFollowTheirUnitAndReadFractionsSafely) {
  StartBattle();
  StepFrames(3);
  int bars = 0;
  for (auto* binder : GetScene().FindAll<CharacterHudBinder>()) {
    // Binders that are switched off or have no unit are left out, so the count below covers bars
    // that follow a unit.
    if (!binder->IsActiveAndEnabled() || !binder->targetCharacter) continue;
    ++bars;
    const eng::Vector3 expected =
        binder->targetCharacter->GetTransform().Position() + binder->worldOffset;
    const eng::Vector3 at = binder->hudView->GetTransform().Position();
    EXPECT_NEAR(at.x, expected.x, 1e-4);
    EXPECT_NEAR(at.y, expected.y, 1e-4);
    EXPECT_FLOAT_EQ(binder->hudView->hpFillImage->FillAmount(), 1.f) << "full health at the start";
  }
  // Two party members and two enemies. Without this count the loop would pass even if it found no
  // bars.
  EXPECT_EQ(bars, 4);

  auto t = std::make_shared<CharacterStatTemplateSO>();
  CharacterStats stats(*t);
  // With both maxima at zero a plain division would give infinity. Health 5 comes out as 5, as if
  // divided by 1, and leaves the clamping to the view, while mana 3 comes out as 0.
  stats.MaxHealth.BaseValue = 0;
  stats.MaxMana.BaseValue = 0;
  stats.CurrentHealth = 5;
  stats.CurrentMana = 3;
  EXPECT_FLOAT_EQ(CharacterHudBinder::HealthFraction(stats), 5.f) << "clamped by the view";
  EXPECT_FLOAT_EQ(CharacterHudBinder::ManaFraction(stats), 0.f);
  CharacterHudView& view =
      CharacterHudView::BuildDefault(GetScene(), GetScene().CreateObject("Host"));
  // The view limits the fill to 0 to 1 by itself: 5 fills the bar and -3 empties it. This is what
  // makes the unclamped health fraction above acceptable.
  view.SetBars(5.f, 0.f, true);
  EXPECT_FLOAT_EQ(view.hpFillImage->FillAmount(), 1.f);
  EXPECT_TRUE(view.manaRoot->ActiveSelf()) << "an empty mana bar still shows";
  view.SetBars(-3.f, 0.5f, true);
  EXPECT_FLOAT_EQ(view.hpFillImage->FillAmount(), 0.f);
}

// A unit's bars hang level over it while the unit tilts in its lunges and knock-backs.
TEST_F(BattleScreensTest, UnitBarsStayLevelWhileTheirUnitTilts) {
  StartBattle();
  int tilted = 0;
  // Tilts come from the fight itself, so the loop waits for them, up to 900 frames or the end of
  // the battle. It counts one sample per tilted unit per frame, so two units tilting together add
  // two, and the total may pass 20 within the last frame.
  for (int frame = 0; frame < 900 && tilted < 20 && root.battle->IsBattleRunning(); ++frame) {
    Step();
    for (auto* binder : GetScene().FindAll<CharacterHudBinder>()) {
      if (!binder->targetCharacter || !binder->hudView) continue;
      if (std::fabs(binder->targetCharacter->GetTransform().EulerZ()) < 1.f) continue;
      ++tilted;
      eng::GameObject* track = binder->hudView->GetGameObject().FindChild("HP_BG");
      ASSERT_NE(track, nullptr);
      // Corners 0 and 3 are the foot and 1 and 2 the top. Equal heights along each edge, with
      // corners 0 and 1 at the same x, mean the bar took on none of the unit's rotation.
      const auto c = track->GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      EXPECT_NEAR(c[0].y, c[3].y, 1e-4f) << "the bar's foot is level";
      EXPECT_NEAR(c[1].y, c[2].y, 1e-4f) << "the bar's top is level";
      EXPECT_NEAR(c[0].x, c[1].x, 1e-4f);
    }
  }
  EXPECT_GE(tilted, 1) << "no unit tilted: the check saw nothing";
}

// Floating numbers draw after (over) every unit's picture, in the theme's text colour, each over
// a dark outline of the same text drawn just before it.
TEST_F(BattleScreensTest, DamageNumbersDrawOverTheUnitsInThemeColoursOnAnOutline) {
  StartBattle();
  DamageTextPopup* shown = nullptr;
  // Waits for a popup that is playing, is not the dodge word and has the theme's text colour as
  // its base. Popups in other colours are passed over because the colour check further down looks
  // for the text colour.
  for (int frame = 0; frame < 900 && !shown && root.battle->IsBattleRunning(); ++frame) {
    Step();
    for (auto* popup : GetScene().FindAll<DamageTextPopup>())
      if (popup->IsPlaying() && popup->text && popup->text->GetText() != "闪避" &&
          popup->BaseColor() == root.kit->Theme().palette.text)
        shown = popup;
  }
  ASSERT_NE(shown, nullptr) << "no ordinary hit in the battle";
  const std::string number = shown->text->GetText();

  auto* ui = GetEngine().FindModule<eng::UISystem>();
  ASSERT_NE(ui, nullptr);
  eng::DrawList list;
  // The interface list is built first because the world renderer takes its batches and merges them
  // with the sprites. The position of a command in the resulting list is its draw order, so the
  // checks below compare indices.
  ui->BuildDrawList(list);
  std::vector<eng::WorldCommand> world;
  eng::WorldRenderer::Build(GetScene(), *eng::Camera::Main(), &list.batches, world);
  std::vector<eng::DrawTextureId> bodies;
  // Units are recognised in the command list by the texture of their sprite, as the commands are
  // not matched to a unit in any other way here.
  for (auto* unit : GetScene().FindAll<CharacterBase>())
    if (auto* body = unit->GetGameObject().GetComponentInChildren<eng::SpriteRenderer>())
      if (body->GetSprite()) bodies.push_back(body->GetSprite()->TextureId());
  ASSERT_FALSE(bodies.empty());
  // Minus one means not found yet. If the last unit picture is command 3, the outlines are 4 to 7
  // and the number is 8, then lastBody is 3, outlineBefore is 4 and text is 8.
  int lastBody = -1, text = -1, outlineBefore = 0;
  for (int i = 0; i < static_cast<int>(world.size()); ++i) {
    if (const auto* q = std::get_if<eng::WorldQuad>(&world[i])) {
      if (std::find(bodies.begin(), bodies.end(), q->quad.texture) != bodies.end()) lastBody = i;
    } else if (const auto* t = std::get_if<eng::DrawText>(&world[i]); t && t->text == number) {
      const eng::Color c = t->color;
      // Nearly black copies count as outline, and they count until the coloured number has been
      // met. This test comes first, so the theme's text colour must itself not be nearly black.
      // Alpha is left out of both colour checks because a popup may be partly faded.
      if (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f) {
        if (text < 0) ++outlineBefore;
      } else if (text < 0 && c.WithAlpha(1) == root.kit->Theme().palette.text.WithAlpha(1)) {
        text = i;
      }
    }
  }
  ASSERT_GE(text, 0) << number << " is not drawn in the theme's text colour";
  EXPECT_GT(text, lastBody) << "the number draws under a unit";
  EXPECT_EQ(outlineBefore, 4) << "the outline goes under the number";
}

// A unit starting a cast shows a thin line in the theme's accent sweeping over its picture, not
// a pale box laid across it.
TEST_F(BattleScreensTest, ACastSweepsAThinAccentLineOverTheUnit) {
  StartBattle();
  Step();
  int seen = 0;
  for (auto* feedback : GetScene().FindAll<CharacterFeedback>()) {
    eng::SpriteRenderer* body = feedback->characterSpriteRenderer.Get();
    if (!body) continue;
    feedback->PlayPrimarySkillTelegraph();
    // A tenth of a second brings the sweep near its middle, where it is bright enough for the
    // alpha check. The battle keeps running meanwhile, so each unit is checked a little later than
    // the one before.
    StepFor(0.1f);
    eng::SpriteRenderer* sweep = feedback->TelegraphSweep();
    ASSERT_TRUE(sweep && sweep->Enabled());
    EXPECT_EQ(sweep->GetColor().WithAlpha(1), root.kit->Theme().palette.accent.WithAlpha(1));
    EXPECT_GT(sweep->GetColor().a, 0.5f) << "bright at the middle of the sweep";
    // The limit grows with the unit: for a picture 2 units tall the line must be thinner than 0.3.
    EXPECT_LT(sweep->Size().y, 0.15f * body->GetBounds().size.y) << "a line, not a band";
    ++seen;
  }
  EXPECT_EQ(seen, 4);
}

TEST_F(BattleScreensTest, ResultTitlesAndDescriptionsFollowTheContext) {
  root.inventory->ClearBagInventory();
  // The lookup hands its result back through an out parameter, so the lambda turns it into a value
  // that can be passed straight on.
  const auto bandage = root.inventory->CreateRuntimeFromDefinition(
      [&] {
        std::shared_ptr<ItemData> d;
        root.inventory->TryFindItemById("consumable_bandage", d);
        return d;
      }(),
      false);
  bandage->SetCount(3);
  ASSERT_TRUE(root.inventory->BagInventoryData->TryAddItem(bandage));
  // Taken after the bag is filled, since the expected failure text is made from this value.
  const int64_t bag = BattleResultPanel::GetCurrentBagTotalValue(root.inventory);
  ASSERT_GT(bag, 0);

  BattleResultPanelContext won;
  won.outcome = BattleOutcome::PlayerWin;
  won.descriptionMode = BattleResultDescriptionMode::BattleExperience;
  // The first reward rises from level 2 to 3, so its line ends with the new level. The second has
  // no name, a negative amount and an unchanged level, so it falls back to a general name, reads 0
  // and has no level part.
  won.expRewards = std::vector<BattleExpRewardInfo>{{"阿强", 40, 2, 3}, {"", -5, 1, 1}};
  BattleResultPanelContext emptyWin = won;
  emptyWin.expRewards = std::vector<BattleExpRewardInfo>{};
  BattleResultPanelContext timeout;
  timeout.outcome = BattleOutcome::EnemyWin;
  // The override replaces the title alone. The description still follows the lost outcome and
  // shows the bag's value.
  timeout.overrideText = "超时失败\n背包中的物品已全部丢失";
  BattleResultPanelContext none;
  none.outcome = BattleOutcome::PlayerWin;
  none.descriptionMode = BattleResultDescriptionMode::None;
  const std::string failure = BattleResultPanel::FailureDescription(bag);
  const struct {
    const char* name;
    PanelContext context;
    std::string title;
    std::string description;
  } cases[] = {
      {"no context", PanelContext{}, "战斗结束", ""},
      {"won with experience", won, "胜利", "阿强 获得 40 经验，升级到3级\n角色 获得 0 经验"},
      {"won without experience", emptyWin, "胜利", "本场战斗未获得经验"},
      {"lost", BattleOutcome::Draw, "失败", failure},
      {"time-out", timeout, "超时失败\n背包中的物品已全部丢失", failure},
      {"description switched off", none, "胜利", ""},
  };
  // A bare outcome works as a context as well as a full struct, and a draw is presented as a
  // defeat. An empty description also hides its label rather than leaving a blank one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root.ui->Open(typeid(BattleResultPanel), c.context);
    EXPECT_EQ(Text(screens.result->resultText), c.title);
    EXPECT_EQ(Text(screens.result->descriptionText), c.description);
    EXPECT_EQ(screens.result->descriptionText->GetGameObject().ActiveSelf(),
              !c.description.empty());
    EXPECT_FALSE(screens.result->backToMainMenuButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(screens.result->rewardedAdButton->GetGameObject().ActiveSelf()) << "no offer";
    screens.result->Close();
    // Gives the closing panel time to finish before the next case opens the same one.
    StepFor(0.4f);
  }
  // From a thousand up the value is shortened to one decimal: 1550 is 1.55 thousand and reads
  // 1.6K.
  EXPECT_EQ(BattleResultPanel::FailureDescription(1550), "背包价值: 1.6K\n背包中的物品会丢失");
}

TEST_F(BattleScreensTest, AnEvacuationShowsTheBagAgainstTheBestAndRaisesItAsThePanelOpens) {
  auto& save = GetScene().CreateObject("Save").AddComponent<SaveManager>();
  modes->saveManager = &save;
  screens.result->saveManager = &save;
  root.inventory->ClearBagInventory();
  std::shared_ptr<ItemData> bandage;
  ASSERT_TRUE(root.inventory->TryFindItemById("consumable_bandage", bandage));
  const auto addBandage = [&] {
    ASSERT_TRUE(root.inventory->BagInventoryData->TryAddItem(
        root.inventory->CreateRuntimeFromDefinition(bandage, false)));
  };
  addBandage();
  const int64_t one = BattleResultPanel::GetCurrentBagTotalValue(root.inventory);
  ASSERT_GT(one, 0);
  // Larger values would be shortened with a K, and the expected texts below, made with to_string,
  // would no longer match.
  ASSERT_LT(one * 2, 1000) << "the values read in plain digits";
  const std::string a = std::to_string(one);
  const std::string b = std::to_string(2 * one);
  // One below the bag's value, so the first opening beats the record by the smallest possible
  // step.
  ASSERT_TRUE(save.TrySetBestExtractedBagValue(one - 1));

  BattleResultPanelContext evacuation;
  evacuation.outcome = BattleOutcome::PlayerWin;
  evacuation.overrideText = "成功撤离";
  evacuation.descriptionMode = BattleResultDescriptionMode::Extraction;
  evacuation.confirmAction = [] {};
  const struct {
    const char* name;
    bool addFirst;
    std::string description;
    int64_t best;
  } openings[] = {
      {"a new record", false,
       "带出背包价值: " + a + "\n历史最高: " + a + "\n已突破最高带出价值记录\n", one},
      {"equal to the best", false, "带出背包价值: " + a + "\n历史最高: " + a + "\n", one},
      {"a bigger bag", true,
       "带出背包价值: " + b + "\n历史最高: " + b + "\n已突破最高带出价值记录\n", 2 * one},
  };
  // The cases build on each other and must stay in this order. If a bandage were worth 40, the
  // best goes from 39 to 40 with the record line, stays at 40 without it on an equal bag, and
  // reaches 80 once a second bandage is added.
  for (const auto& o : openings) {
    SCOPED_TRACE(o.name);
    if (o.addFirst) addBandage();
    root.ui->Open(typeid(BattleResultPanel), PanelContext(evacuation));
    Step();
    EXPECT_EQ(Text(screens.result->resultText), "成功撤离");
    EXPECT_EQ(Text(screens.result->descriptionText), o.description);
    EXPECT_EQ(save.BestExtractedBagValue(), o.best) << "raised before any press";
    Tap("Close");
    StepFor(0.4f);
    // Fatal, because the next case has to start from a closed panel.
    ASSERT_FALSE(screens.result->IsOpen());
  }
}

TEST_F(BattleScreensTest, TheBackButtonStaysHiddenAndWhenAShownOneIsTappedItGoesHome) {
  StartBattle();
  modes->SetMode(BattleModeController::SceneMode::Battle);
  BattleResultPanel& panel = *screens.result;
  eng::GameObject& back = panel.backToMainMenuButton->GetGameObject();
  eng::GameObject& close = panel.closeButton->GetGameObject();
  // A layout that shows the button: it takes the close button's place.
  const auto showBack = [&] {
    ASSERT_FALSE(back.ActiveSelf()) << "the panel hides it at every opening";
    back.SetActive(true);
    close.SetActive(false);
  };

  int secondary = 0;
  BattleResultPanelContext withSecondary;
  withSecondary.outcome = BattleOutcome::PlayerWin;
  withSecondary.secondaryAction = [&] { ++secondary; };
  root.ui->Open(typeid(BattleResultPanel), PanelContext(withSecondary));
  Step();
  showBack();
  Tap("BackToMainMenu");
  EXPECT_EQ(secondary, 1);
  EXPECT_EQ(modes->CurrentMode(), BattleModeController::SceneMode::Battle)
      << "the secondary action replaces the way home";
  StepFor(0.4f);
  EXPECT_FALSE(panel.IsOpen());
  // The helper switched the close button off, so it is put back before the panel is used again.
  close.SetActive(true);

  // This context has no secondary action, so the button does its own job: back to the main menu,
  // with the running battle stopped. The counter staying at 1 shows that the earlier action was
  // not kept.
  root.ui->Open(typeid(BattleResultPanel), PanelContext(BattleOutcome::PlayerWin));
  Step();
  showBack();
  Tap("BackToMainMenu");
  EXPECT_EQ(modes->CurrentMode(), BattleModeController::SceneMode::MainMenu);
  EXPECT_FALSE(root.battle->IsBattleRunning());
  StepFor(0.4f);
  EXPECT_FALSE(panel.IsOpen());
  EXPECT_EQ(secondary, 1);
}

TEST_F(BattleScreensTest, AnEvacuationAdRewardIsGrantedOnceEvenWhenItArrivesAfterClosing) {
  BattleResultPanelContext evacuation;
  evacuation.outcome = BattleOutcome::PlayerWin;
  evacuation.overrideText = "成功撤离";
  evacuation.descriptionMode = BattleResultDescriptionMode::Extraction;
  evacuation.adRewardOffer = AdRewardOffer::ForEvacuation("evac_1");
  int granted = 0;
  evacuation.adRewardGrantedAction = [&](const AdRewardOffer& offer) {
    EXPECT_EQ(offer.rewardId, "successful_evacuation:evac_1");
    ++granted;
  };
  bool confirmed = false;
  evacuation.confirmAction = [&] { confirmed = true; };
  root.ui->Open(typeid(BattleResultPanel), PanelContext(evacuation));
  Step();
  ASSERT_TRUE(screens.result->rewardedAdButton->GetGameObject().ActiveSelf());

  // With no ad ready the tap gives a toast and the button stays usable, so the player can try
  // again.
  sdk->ready.clear();
  Tap("RewardedAd");
  EXPECT_TRUE(Toasted("广告加载中，请稍后再试"));
  EXPECT_TRUE(screens.result->rewardedAdButton->IsInteractable());

  sdk->ready.insert("p1");
  Tap("RewardedAd");
  // A single entry also shows that the earlier tap did not reach the network's show call.
  ASSERT_EQ(sdk->shown.size(), 1u);
  Tap("Close");  // the player closes before the network reports
  EXPECT_TRUE(confirmed);
  StepFor(0.4f);
  EXPECT_FALSE(screens.result->IsOpen());
  // The fake network reports from another thread, so two frames are run before the result is read.
  // Reward and close are separate reports of the same ad, and together they must pay once.
  sdk->FireFromThread(FakeAdNetworkSdk::Rewarded("p1"));
  sdk->FireFromThread(FakeAdNetworkSdk::Closed("p1", true));
  StepFrames(2);
  EXPECT_EQ(granted, 1) << "a late reward still pays, once";
  EXPECT_FALSE(Toasted("广告奖励已领取")) << "the evacuation reward shows its own message";
}

TEST_F(BattleScreensTest, ClosingALostBattleEmptiesTheBagRecoversThePartyAndGoesHome) {
  StartBattle();
  std::shared_ptr<ItemData> d;
  ASSERT_TRUE(root.inventory->TryFindItemById("consumable_bandage", d));
  ASSERT_TRUE(root.inventory->BagInventoryData->TryAddItem(
      root.inventory->CreateRuntimeFromDefinition(d, false)));
  // Stopped before the health is changed, so the running fight cannot alter the values under test.
  root.battle->StopBattle();
  auto hurt = root.roster->playerCharacterList[0];
  hurt->Stats()->CurrentHealth = 0.f;  // fallen (a damage call could be dodged)
  hurt->SetRecoveryState(CharacterRecoveryState::SeriouslyInjured);
  // No confirm action is given, so closing takes the panel's own course for a defeat.
  root.ui->Open(typeid(BattleResultPanel), PanelContext(BattleOutcome::EnemyWin));
  Step();
  Tap("Close");
  EXPECT_TRUE(root.inventory->BagInventoryData->Items().empty());
  EXPECT_EQ(modes->CurrentMode(), BattleModeController::SceneMode::MainMenu);
  // Needed beside the next check: with a maximum of 10 or less, a tenth lies within the tolerance
  // of 1 and zero health would pass. For a maximum of 120 the next check accepts 11 to 13.
  EXPECT_GT(hurt->Stats()->CurrentHealth, 0.f);
  EXPECT_NEAR(hurt->Stats()->CurrentHealth, hurt->Stats()->MaxHealth.GetValue() * 0.1f, 1.f);
}

TEST_F(BattleScreensTest, TheBannerSwallowsTapsWhileItPlaysAndClosesItself) {
  BattleStartPromptPanel& prompt = *screens.startPrompt;
  prompt.Play();
  Step();
  EXPECT_TRUE(prompt.IsOpen());
  EXPECT_TRUE(root.ui->IsWorldInputBlocked());
  // Still open after one second and closed 0.3 seconds later, which puts the end of the banner
  // between these two points.
  StepFor(1.0f);
  EXPECT_TRUE(prompt.IsOpen());
  StepFor(0.3f);
  EXPECT_FALSE(prompt.IsOpen());

  // A banner with neither a canvas group nor a label must refuse to open, and it reports both gaps
  // instead of stopping at the first.
  auto& bare =
      GetScene().CreateUIObject("Bare", *root.canvas).AddComponent<BattleStartPromptPanel>(root.ui);
  Step();  // hidden on start
  bare.Play();
  EXPECT_FALSE(bare.IsOpen());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[BattleStartPromptPanel] canvasGroup is not assigned."));
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[BattleStartPromptPanel] messageLabel is not assigned."));
}

}  // namespace
}  // namespace game
