/*
 * Plays the game through simulated pointer presses on a backend without a window, and checks that
 * a battle is drawn over the map behind it. The fixture redirects the save folder, loads the
 * assets and builds engine and screens; a button's name is then turned into a pixel position,
 * pressed and released there. The test signs in by such a tap, but fills the party, enters the map
 * and starts the battle by direct calls. Frames run only when the test steps the engine, so each
 * action is followed by some before its result is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "engine/io/TempFolder.h"
#include "engine/render/IconCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Battle/BattleManager.h"
#include "game/Battle/BattleModeController.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Maps/MapController.h"
#include "game/Maps/MapNodeEncounterRuntime.h"
#include "game/Platform/Login/LoginService.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
#include "game/SaveSystem/SaveManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UITheme.h"

namespace {

// The game as squad builds it, on the headless backend, played by a finger.
class GameFlow : public testing::Test {
 protected:
  // The data path is redirected first, so that nothing later in the setup uses the real one. If
  // the assets fail to load, the assertion returns here with the engine still null, and the test
  // body is not run.
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(folder.Path());
    game::SaveIdentityHelper::ClearCurrentAccount();
    game::RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    auto backend = std::make_unique<eng::HeadlessBackend>();
    // The raw pointer is taken before the move, which leaves `backend` null; it stays usable only
    // while the engine lives.
    headless = backend.get();
    engine = std::make_unique<eng::Engine>(std::move(backend));
    screens = game::GameScene::BuildGame(engine->GetScene(), assets);
    engine->StepFrames(3);
  }
  // The engine goes while the data path still names the test's folder, so a write during shutdown
  // cannot land elsewhere.
  void TearDown() override {
    engine.reset();
    eng::Paths::ResetPersistentDataPath();
  }

  // The centre of an active button by object name, in screen pixels.
  bool Find(const std::string& name, eng::Vector2& at) {
    for (auto* button : engine->GetScene().FindAll<eng::Button>()) {
      if (button->GetGameObject().Name() != name || !button->GetGameObject().ActiveInHierarchy())
        continue;
      const auto c =
          button->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      // Corners 0 and 2 are opposite each other, so their midpoint is the centre: (100, 40) and
      // (300, 100) give (200, 70).
      at = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
      return true;
    }
    return false;
  }
  void Tap(const std::string& name) {
    eng::Vector2 at;
    // A failure here leaves only Tap; the calling test runs on.
    ASSERT_TRUE(Find(name, at)) << "no visible button " << name;
    headless->PointerDown(at.x, at.y);
    // Press and release fall in different frames, so the engine sees the button held once.
    engine->StepFrames(1);
    headless->PointerUp(at.x, at.y);
    engine->StepFrames(8);  // completions land a frame per hop
  }

  eng::LogCapture log;
  io_test::TempFolder folder;
  eng::AssetDatabase assets;
  eng::HeadlessBackend* headless = nullptr;
  std::unique_ptr<eng::Engine> engine;
  game::GameScreens::Built screens;
};

// The map stays active through a battle (its countdown runs), so the battle root's backdrop must
// lie between every map view and the fighters: no node, line or token draws over a unit.
TEST_F(GameFlow, ABattleDrawsItsUnitsOverACoveredMap) {
  // A fixed seed makes the random draws repeat from run to run.
  eng::RandomScope seeded(13);
  Tap("ZelvButton");
  game::PlayerManager& roster = *game::PlayerManager::Instance();
  std::vector<std::shared_ptr<game::CharacterRuntime>> party;
  std::vector<std::string> ids;
  for (size_t i = 0; i < 2 && i < roster.SourcePlayerSOList.size(); ++i) {
    auto runtime = roster.CreateRuntimeFromTemplate(roster.SourcePlayerSOList[i]);
    ASSERT_TRUE(runtime);
    ids.push_back(runtime->CharacterId());
    party.push_back(runtime);
  }
  roster.LoadOwnedCharactersFromSave(party, 4, ids);
  game::BattleModeController& modes = *game::BattleModeController::Instance();
  modes.EnterMap("park");
  engine->StepFrames(3);
  game::MapController& map = *screens.map;
  ASSERT_TRUE(map.IsBuilt());
  eng::GameObject* backdrop = nullptr;
  // Inactive objects must be searched too, because the backdrop is expected to be switched off at
  // this point.
  for (auto* sprite : engine->GetScene().FindAll<eng::SpriteRenderer>(true))
    if (sprite->GetGameObject().Name() == "Backdrop") backdrop = &sprite->GetGameObject();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_FALSE(backdrop->ActiveInHierarchy()) << "the map itself is not covered";

  std::string encounterId;
  // Only the first encounter found is kept, since the id is no longer empty after it.
  for (const std::string& node : map.NodeIds())
    for (const auto& encounter : map.GetNodeEncounters(node))
      if (encounter && encounterId.empty()) encounterId = encounter->encounterId;
  ASSERT_FALSE(encounterId.empty());
  modes.StartBattleFromEncounter(encounterId);
  engine->StepFor(1.5f);
  ASSERT_TRUE(game::BattleManager::Instance()->IsBattleRunning());
  ASSERT_TRUE(backdrop->ActiveInHierarchy());

  const int cover = backdrop->GetComponent<eng::SpriteRenderer>()->SortingOrder();
  int mapViews = 0, units = 0;
  // Both comparisons are strict: with a cover of 100, a map view passes at 99, a unit at 101, and
  // 100 fails for either.
  for (auto* renderer : engine->GetScene().FindAll<eng::Renderer>()) {
    eng::GameObject& object = renderer->GetGameObject();
    if (!object.ActiveInHierarchy() || !renderer->Enabled() || &object == backdrop) continue;
    if (object.GetTransform().IsChildOf(screens.mapRoot->GetTransform())) {
      ++mapViews;
      EXPECT_LT(renderer->SortingOrder(), cover) << object.Name() << " draws over the backdrop";
    } else if (object.Name() == "Body") {
      ++units;
      EXPECT_GT(renderer->SortingOrder(), cover) << "a unit hides under the backdrop";
    }
  }
  // Without these counts the loop would also pass when it had compared nothing.
  EXPECT_GT(mapViews, 0);
  EXPECT_GT(units, 0);

  modes.ExitToMainMenu();
  engine->StepFrames(2);
  EXPECT_FALSE(backdrop->ActiveInHierarchy());
}

}  // namespace
