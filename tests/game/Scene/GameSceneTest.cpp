/*
 * Builds the game's real scenes from the authored data and drives them as a player would, by
 * stepping frames and pressing on screen positions. Two tests inspect the scene from BuildMain,
 * its layers and services, and fight a battle in it; the others use BuildGame and go from screen
 * to screen. Managers are reached through their Instance functions, which are filled only once a
 * scene is built and stepped. Each test therefore loads the assets, builds, steps, and only then
 * looks anything up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldTapSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Pools/ObjPools.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/SysResources/ResourceConfigSO.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Buildings/BuildingView.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/HeroCard.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/TeamPanel.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"
#include "support/TestDir.h"

namespace {

// Adds a private data folder, the authored assets and a simulated finger to the engine fixture.
class GameSceneTest : public EngineFixture {
 protected:
  // Set before any scene is built, so whatever the game stores under the persistent path stays
  // inside this test's folder.
  void SetUp() override { eng::Paths::SetPersistentDataPath(folder_.Path()); }
  // A finger on the visible button of that name (the first one found).
  void Tap(const std::string& name) {
    // Matches by object name alone, so with several buttons of one name the visible screen decides
    // which is pressed.
    for (auto* button : GetScene().FindAll<eng::Button>()) {
      if (button->GetGameObject().Name() != name) continue;
      const auto c =
          button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      // Corners 0 and 2 are diagonal, so their average is the centre: (100, 200) and (300, 260)
      // give (200, 230).
      Backend().PointerDown((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
      // The press needs a frame of its own before the release, otherwise the engine would never
      // see the finger down. The half second afterwards gives panels time to open or close.
      Step();
      Backend().PointerUp((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
      StepFor(0.5f);
      return;
    }
    // Records a failure without ending the test, so the checks after a missed tap still run and
    // report.
    ADD_FAILURE() << "no visible button " << name;
  }
  void TearDown() override {
    // The engine goes down first, while the path still points to the test folder, so anything
    // written during shutdown lands there too.
    EngineFixture::TearDown();
    eng::Paths::ResetPersistentDataPath();
  }

  // The authored data/, as the game loads it; it outlives the engine (members go after TearDown).
  const eng::AssetDatabase& Assets() {
    // The types have to be known before the folder is loaded. Call this once per test and keep the
    // reference, since every call registers and loads again.
    game::RegisterGameAssetTypes(assets_);
    std::string error;
    // An EXPECT because ASSERT works only in functions that return void; the caller still gets the
    // database after a failed load.
    EXPECT_TRUE(assets_.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    return assets_;
  }

 private:
  TestDir folder_{"game-scene"};
  eng::AssetDatabase assets_;
};

TEST_F(GameSceneTest, MainSceneHasTheCanvasLayersPanelManagerAudioAndCamera) {
  game::GameScene::BuildMain(GetScene(), Assets());
  Step();
  eng::Canvas* canvas = GetScene().FindFirst<eng::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Name(), "Canvas");
  // The layout is authored for a portrait screen of 1080 by 1920, the same height the building
  // test uses as its upper limit.
  EXPECT_EQ(canvas->GetGameObject().GetComponent<eng::CanvasScaler>()->ReferenceResolution(),
            eng::Vector2(1080, 1920));
  auto* manager = game::UIManager::Instance();
  ASSERT_NE(manager, nullptr);
  const char* names[] = {"Base", "Popup", "Overlay"};
  const game::UILayer layers[] = {game::UILayer::Base, game::UILayer::Popup,
                                  game::UILayer::Overlay};
  for (int i = 0; i < 3; ++i) {
    eng::GameObject* layer = canvas->GetGameObject().FindChild(names[i]);
    ASSERT_NE(layer, nullptr) << names[i];
    // The manager must hand out the very object in the canvas, since panels are parented to
    // whatever it returns.
    EXPECT_EQ(manager->GetLayerRoot(layers[i]), &layer->GetTransform());
    EXPECT_EQ(layer->GetTransform().SiblingIndex(), i);  // later layers draw above
    // At the reference shape every layer covers the whole canvas (other shapes: ScreenShapes).
    const auto corners = layer->GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    const auto whole = canvas->GetRectTransform()->GetWorldCorners();
    // Two diagonal corners settle an upright rectangle, so the other two need no check. The
    // tolerance absorbs rounding from the canvas scale.
    for (int k : {0, 2}) {
      EXPECT_NEAR(corners[k].x, whole[k].x, 0.01f) << names[i];
      EXPECT_NEAR(corners[k].y, whole[k].y, 0.01f) << names[i];
    }
  }
  ASSERT_TRUE(game::AudioManager::HasInstance());
  EXPECT_EQ(game::AudioManager::Instance()->Name(), "AudioManager");
  EXPECT_NE(eng::Camera::Main(), nullptr);
}

// The game's own scene carries the real services, each with its authored settings, and a battle
// can be fought in it as built.
TEST_F(GameSceneTest, MainSceneBuildsTheServicesOnTheAuthoredData) {
  const eng::AssetDatabase& assets = Assets();
  // Fixes the random sequence for the whole test, so the generated squad and the course of the
  // battle repeat on each run.
  eng::RandomScope random(7);
  game::GameScene::BuildMain(GetScene(), assets);
  Step();
  ASSERT_NE(game::ResourceService::Instance(), nullptr);
  EXPECT_EQ(game::ResourceService::Instance()->Config(),
            assets.Get<game::ResourceConfigSO>("ResourceConfig"));
  ASSERT_NE(game::ObjPools::Instance(), nullptr);
  // Characters, shots, hits and damage numbers come from these pools, so a missing tag would only
  // show once a battle needs it.
  for (const char* tag :
       {"PlayerCharacter", "EnemyCharacter", "BulletTracer", "HitImpact", "DamageText"})
    EXPECT_TRUE(game::ObjPools::Instance()->HasPool(tag)) << tag;
  ASSERT_NE(game::InventoryManager::Instance(), nullptr);
  EXPECT_EQ(game::InventoryManager::Instance()->itemDatabase,
            assets.Get<game::ItemDatabaseSO>("ItemDatabase"));
  ASSERT_NE(game::CollectionBuffService::Instance(), nullptr);

  game::EnemyDatabase* enemies = game::EnemyDatabase::Instance();
  game::PlayerManager* roster = game::PlayerManager::Instance();
  game::BattleManager* battle = game::BattleManager::Instance();
  ASSERT_NE(enemies, nullptr);
  ASSERT_NE(roster, nullptr);
  ASSERT_NE(battle, nullptr);
  const auto config = assets.Get<game::BattleConfigSO>("battle_config");
  ASSERT_NE(config, nullptr);
  // Compares with the asset instead of a number, so the balance can be changed in the data without
  // touching this test.
  EXPECT_EQ(battle->settings.enemyTeamSize, config->settings.enemyTeamSize);
  EXPECT_NE(battle->battleGridOrigin.Get(), nullptr);

  // One authored hero against a generated squad, to its end.
  const auto hero = assets.Get<game::CharacterStatTemplateSO>("player_p_001");
  ASSERT_NE(hero, nullptr);
  auto runtime = roster->CreateRuntimeFromTemplate(hero);
  ASSERT_NE(runtime, nullptr);
  // Level 30 against enemies of level 1, so the fight should be decided quickly.
  runtime->ResetToLevel(30);
  // Puts the hero both in the owned list and in the active party; the battle takes its player side
  // from the roster.
  roster->LoadOwnedCharactersFromSave({runtime}, 1, {runtime->CharacterId()});
  const game::EnemyTemplateList squad = enemies->GenerateSquad(2, nullptr, false);
  ASSERT_EQ(squad.size(), 2u);
  std::vector<std::shared_ptr<game::CharacterRuntime>> foes;
  for (const auto& t : squad) foes.push_back(game::EnemyDatabase::CreateRuntime(t, 1));
  battle->SetEnemyCharacterList(foes);
  battle->StartBattle();
  ASSERT_TRUE(battle->IsBattleRunning());
  // At most 18000 frames, five minutes at 60 frames a second, so a battle that never ends fails
  // the check below instead of hanging the run. Who wins is not checked.
  for (int frame = 0; frame < 60 * 300 && battle->IsBattleRunning(); ++frame) Step();
  EXPECT_FALSE(battle->IsBattleRunning());
}

// The base menu's party button opens the party screen; on the map the node panel's party button
// opens the character screen over the active party.
TEST_F(GameSceneTest, ThePartyButtonsOpenThePartyScreenAtTheBaseAndTheCharacterScreenOnTheMap) {
  const eng::AssetDatabase& assets = Assets();
  game::GameScene::BuildGame(GetScene(), assets);
  StepFrames(3);
  // This tap comes before any use of the base menu, here and in the other tests on BuildGame.
  Tap("ZelvButton");
  StepFor(0.5f);
  // The panel is still closed, so the search is told to include inactive objects.
  auto* team = GetScene().FindFirst<game::TeamPanel>(true);
  ASSERT_NE(team, nullptr);
  ASSERT_FALSE(team->IsOpen());
  Tap("TeamButton");
  ASSERT_TRUE(team->IsOpen());
  ASSERT_EQ(team->CardsUnderRoots().size(), 1u) << "the authored start: one hero";
  EXPECT_EQ(team->CardsUnderRoots().front()->character->CharacterId(), "p_001");
  // Closed again so that the party screen does not cover the map's own button later on.
  team->Close();
  StepFor(0.5f);

  // The character screen itself is built elsewhere; a bare one stands in when none is.
  game::CharacterAttributePanel* screen = nullptr;
  // The registry looks up by the pointer's type and fills it in when it has such a panel.
  if (!game::UIManager::Instance()->Registry().TryGet(screen)) {
    eng::Transform* popup = game::UIManager::Instance()->GetLayerRoot(game::UILayer::Popup);
    eng::GameObject& object = GetScene().CreateUIObject("CharacterScreen", popup);
    screen = &object.AddComponent<game::CharacterAttributePanel>(game::UIManager::Instance());
    // A new component needs a frame to start before it can be opened.
    Step();
  }
  ASSERT_FALSE(screen->IsOpen());
  auto* modes = game::BattleModeController::Instance();
  ASSERT_NE(modes, nullptr);
  modes->EnterMap("park");
  StepFor(1);
  ASSERT_EQ(modes->CurrentMode(), game::BattleModeController::SceneMode::Map);
  // The same name as on the base menu, but on the map the visible one belongs to the node panel,
  // which is why the character screen opens and not the party screen.
  Tap("TeamButton");
  EXPECT_TRUE(screen->IsOpen());
  // A missing reference or asset may only be logged while the screens seem to work, so the log is
  // part of the result.
  EXPECT_EQ(log_.Count(eng::LogLevel::Error), 0);
}

// Every building of the base lies whole between the gold display and the main menu, so each
// card and its upgrade button can be reached by a finger.
TEST_F(GameSceneTest, EveryBuildingCardIsAboveTheMainMenu) {
  const eng::AssetDatabase& assets = Assets();
  const game::GameScreens::Built screens = game::GameScene::BuildGame(GetScene(), assets);
  StepFrames(3);
  Tap("ZelvButton");
  StepFor(0.5f);
  ASSERT_NE(screens.menu, nullptr);
  const auto menu =
      screens.menu->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  // Corners 1 and 2 are the upper ones, and the larger y is the menu's top edge.
  const float menuTop = std::max(menu[1].y, menu[2].y);  // screen pixels, y up
  eng::Camera* camera = eng::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const auto buildings = GetScene().FindAll<game::BuildingView>();
  // Without a minimum, a scene with no buildings would pass the loop below without checking
  // anything.
  ASSERT_GE(buildings.size(), 7u);
  for (game::BuildingView* view : buildings) {
    const auto* card = view->GetGameObject().GetComponent<eng::BoxCollider2D>();
    ASSERT_NE(card, nullptr);
    const eng::Vector3 centre = view->GetTransform().Position();
    // The card is measured in world units and the menu in pixels, so the edge goes through the
    // camera first. A card of height 1 centred at y 2 has its bottom at 1.5 and its top at 2.5.
    const float bottom = camera->WorldToScreenPoint({centre.x, centre.y - card->Size().y / 2, 0}).y;
    EXPECT_GT(bottom, menuTop) << view->buildingId << " reaches under the menu";
    const eng::Vector3 top =
        camera->WorldToScreenPoint({centre.x, centre.y + card->Size().y / 2, 0});
    EXPECT_LT(top.y, 1920.f) << view->buildingId;
    eng::GameObject* upgrade = view->GetGameObject().FindChild("UpgradeButton");
    ASSERT_NE(upgrade, nullptr);
    const eng::Vector3 at = camera->WorldToScreenPoint(upgrade->GetTransform().Position());
    // Asks the tap system itself which collider would receive a tap at the button's centre. It has
    // to be the button, not the card around it or a neighbour lying over it.
    const eng::Collider2D* hit = eng::WorldTapSystem::ColliderAt(GetScene(), {at.x, at.y});
    EXPECT_TRUE(hit && &hit->GetGameObject() == upgrade) << view->buildingId;
  }
}

// The base menu's character button opens the character screen on the first hero; a hero card
// on the party screen opens it for that hero, above the party screen.
TEST_F(GameSceneTest, TheCharacterButtonAndAHeroCardOpenTheCharacterScreen) {
  const eng::AssetDatabase& assets = Assets();
  game::GameScene::BuildGame(GetScene(), assets);
  StepFrames(3);
  Tap("ZelvButton");
  StepFor(0.5f);
  game::CharacterAttributePanel* screen = nullptr;
  ASSERT_TRUE(game::UIManager::Instance()->Registry().TryGet(screen));
  ASSERT_FALSE(screen->IsOpen());
  Tap("CharacterButton");
  ASSERT_TRUE(screen->IsOpen());
  ASSERT_NE(screen->character, nullptr);
  EXPECT_EQ(screen->character->CharacterId(), "p_001");
  Tap("CloseButton");
  EXPECT_FALSE(screen->IsOpen());

  auto* team = GetScene().FindFirst<game::TeamPanel>(true);
  ASSERT_NE(team, nullptr);
  Tap("TeamButton");
  ASSERT_TRUE(team->IsOpen());
  // The authored start has one hero in the party, so there is a front card to press.
  game::HeroCard* card = team->CardsUnderRoots().front();
  const auto c = card->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
  // Pressed by hand because the card is found through its component, while Tap looks for buttons
  // by name.
  Backend().PointerDown((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
  Step();
  Backend().PointerUp((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
  StepFor(0.5f);
  ASSERT_TRUE(screen->IsOpen());
  // Compares pointers: the screen must show the very hero of the card, so that changes made there
  // reach the party.
  EXPECT_EQ(screen->character, card->character);
  // Of two siblings the later one is drawn on top, so the higher index keeps the opened screen
  // from being hidden.
  EXPECT_GT(screen->GetTransform().SiblingIndex(), team->GetTransform().SiblingIndex())
      << "the character screen lies above the party screen";
  EXPECT_EQ(log_.Count(eng::LogLevel::Error), 0);
}

}  // namespace
