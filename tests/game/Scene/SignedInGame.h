#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/MainMenuPanel.h"
#include "support/ButtonCentre.h"
#include "support/EngineFixture.h"
#include "support/TestDir.h"

namespace game {

// The whole game on the authored data, signed in through the store button and at the base, its
// data folder a fresh one; a finger taps buttons by name.
class SignedInGame : public EngineFixture {
 protected:
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(folder.Path());
    RegisterGameAssetTypes(assets);
    std::string error;
    ASSERT_TRUE(assets.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    screens = GameScene::BuildGame(GetScene(), assets);
    StepFrames(3);
    ASSERT_NE(screens.login, nullptr);
    Tap(screens.login->GetGameObject(), "ZelvButton");
    ASSERT_NE(screens.menu, nullptr);
    ASSERT_TRUE(screens.menu->IsOpen());
    wallet = ResourceService::Instance();
    ASSERT_NE(wallet, nullptr);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    eng::Paths::ResetPersistentDataPath();
  }

  // A finger on the first button of that name under `scope`, then half a second.
  void Tap(const eng::GameObject& scope, const std::string& button) {
    const eng::Vector2 at = ButtonCentre(scope, button);
    Backend().PointerDown(at.x, at.y);
    Step();
    Backend().PointerUp(at.x, at.y);
    StepFor(0.5f);
  }
  const eng::GameObject& Menu() const { return screens.menu->GetGameObject(); }

  TestDir folder{"signed-in-game"};
  eng::AssetDatabase assets;  // outlives the scene
  GameScreens::Built screens;
  ResourceService* wallet = nullptr;
};

}  // namespace game
