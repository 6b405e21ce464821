#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Scene/GameScene.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"

namespace {

class GameSceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "game_scene_test";
    std::filesystem::remove_all(dir);
    eng::Paths::SetPersistentDataPath(dir.string());
  }
  void TearDown() override {
    EngineFixture::TearDown();
    eng::Paths::ResetPersistentDataPath();
  }
};

TEST_F(GameSceneTest, MainSceneHasTheCanvasLayersPanelManagerAudioAndCamera) {
  game::GameScene::BuildMain(GetScene());
  Step();
  eng::Canvas* canvas = GetScene().FindFirst<eng::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Name(), "Canvas");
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
    EXPECT_EQ(manager->GetLayerRoot(layers[i]), &layer->GetTransform());
    EXPECT_EQ(layer->GetTransform().SiblingIndex(), i);  // later layers draw above
    auto* rect = layer->GetTransformAs<eng::RectTransform>();
    EXPECT_EQ(rect->AnchorMin(), eng::Vector2(0, 0));
    EXPECT_EQ(rect->AnchorMax(), eng::Vector2(1, 1));
  }
  ASSERT_TRUE(game::AudioManager::HasInstance());
  EXPECT_EQ(game::AudioManager::Instance()->Name(), "AudioManager");
  EXPECT_NE(eng::Camera::Main(), nullptr);
}

}  // namespace
