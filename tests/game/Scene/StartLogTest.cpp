#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/AssetDatabase.h"
#include "engine/io/Paths.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Scene/GameAssetTypes.h"
#include "game/Scene/GameScene.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"
#include "support/TestDir.h"

namespace {

struct Shape {
  int width;
  int height;
};

// The game as squad starts it on a window of the given size, with its data folder fresh for
// this process.
class StartLog : public EngineFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    eng::Paths::SetPersistentDataPath(dir_.Path());
    game::RegisterGameAssetTypes(assets_);
    std::string error;
    ASSERT_TRUE(assets_.LoadFolder(eng::Paths::DataPath(), &error)) << error;
    Backend().SetScreenSize(GetParam().width, GetParam().height);
    game::GameScene::BuildGame(GetScene(), assets_);
    StepFrames(3);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    eng::Paths::ResetPersistentDataPath();
  }

  TestDir dir_{"start-log"};
  eng::AssetDatabase assets_;
};

// Every grid of the game fits a portrait screen, so none says otherwise at any window size; a
// bag that really is wider than the screen still says so.
TEST_P(StartLog, OnlyAGridThatDoesNotFitSaysItIsLargerThanTheScreen) {
  for (const std::string& line : log_.Texts(eng::LogLevel::Warning)) {
    EXPECT_EQ(line.find("larger than the screen"), std::string::npos) << line;
  }
  auto* inventory = game::InventoryManager::Instance();
  ASSERT_NE(inventory, nullptr);
  game::UIManager::Instance()->Open<game::InventoryPanel>();
  StepFor(0.5f);
  inventory->bagLevelLayouts = {{1, 12, 6}};
  inventory->RefreshBagCapacity();
  Step();
  EXPECT_TRUE(log_.ContainsAny("larger than the screen"));
}

INSTANTIATE_TEST_SUITE_P(Windows, StartLog,
                         ::testing::Values(Shape{540, 960}, Shape{1080, 1920}, Shape{540, 1170},
                                           Shape{1536, 2048}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
