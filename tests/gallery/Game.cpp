#include <chrono>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/io/File.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gallery/GalleryFixture.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Platform/Implementations/DesktopStoreLoginSdk.h"
#include "game/Platform/LoginChannelIds.h"
#include "game/SaveSystem/SaveFileIO.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/SettingsPanel.h"
#include "support/TestDir.h"

namespace {

// The game as squad starts it: the sign-in page, the base after signing in, and settings.
class GamePictures : public GalleryFixture {
 protected:
  GamePictures() : GalleryFixture(SceneKind::WholeGame) {}
  void SetUp() override {
    GalleryFixture::SetUp();
    eng::Paths::SetPersistentDataPath(folder.Path());
  }
  void TearDown() override { eng::Paths::ResetPersistentDataPath(); }

  TestDir folder;
};

TEST_F(GamePictures, SignInThenTheBaseThenSettings) {
  const GalleryPicture signIn = Capture("game_sign_in");
  EXPECT_GT(signIn.CountNear(140, 1320, 800, 130, Theme().palette.accent, 0.08f), 20000)
      << "the store button";

  TapButton("ZelvButton");
  ASSERT_FALSE(screens_.login->GetGameObject().ActiveInHierarchy());
  // The menu slid in when the scene started; pictures run on the real clock, so give the slide
  // its real time to end.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  GetEngine().StepFrames(3);
  const GalleryPicture base = Capture("game_main_menu");
  EXPECT_GT(base.CountNear(0, 1400, 1080, 520, Theme().palette.panel, 0.05f), 50000)
      << "the menu bar";

  screens_.settings->enterDuration = 0.f;
  TapButton("SettingsButton");
  const GalleryPicture settings = Capture("game_settings");
  EXPECT_GT(settings.CountNear(90, 370, 900, 1180, Theme().palette.panel, 0.05f), 100000)
      << "the settings card";
}

// Each hint lit at once: gold for the first upgrade and a recruit, and new stock at the market.
TEST_F(GamePictures, TheMenuWithEveryRedDot) {
  TapButton("ZelvButton");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  GetEngine().StepFrames(3);
  game::ResourceService::Instance()->Set(game::ResourceType::Gold, 300);
  game::BlackMarketManager::Instance()->RestoreAutoRefreshProgress(0, true);
  const GalleryPicture menu = Capture("game_main_menu_red_dots");
  for (const char* name : {"BuildingButton", "RecruitButton", "BlackMarketButton"}) {
    eng::GameObject* dot = nullptr;
    for (eng::Button* b : screens_.menu->GetGameObject().GetComponentsInChildren<eng::Button>())
      if (b->GetGameObject().Name() == name) dot = b->GetGameObject().FindChild("RedDot");
    ASSERT_NE(dot, nullptr) << name;
    const auto c = dot->GetTransformAs<eng::RectTransform>()->GetWorldCorners();
    const int left = static_cast<int>(c[0].x);
    const int top = menu.height - static_cast<int>(c[2].y);
    EXPECT_GT(menu.CountNear(left, top, 48, 48, Theme().palette.danger, 0.08f), 900) << name;
  }
  TapButton("TeamButton");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  GetEngine().StepFrames(3);
  Capture("game_party_screen_red_dot");
}

// The black market screen and the collection panel as the menu makes them when the scene has
// none: on the centred run-time panel object.
TEST_F(GamePictures, TheScreensTheMenuMakesAtRunTime) {
  TapButton("ZelvButton");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  GetEngine().StepFrames(3);
  GetScene().DestroyImmediate(GetScene().FindFirst<game::BlackMarketPanel>(true)->GetGameObject());
  GetScene().DestroyImmediate(
      GetScene().FindFirst<game::BuildingCollectionPanel>(true)->GetGameObject());
  GetEngine().StepFrames(1);
  TapButton("BlackMarketButton");
  auto* market = GetScene().FindFirst<game::BlackMarketPanel>(true);
  ASSERT_NE(market, nullptr);
  market->enterDuration = 0.f;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Capture("game_black_market_made_at_run_time");
  market->Close();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  GetEngine().StepFrames(3);
  TapButton("BuildingButton");
  Capture("game_collection_made_at_run_time");
}

// A save that does not load: the sign-in page says so before the new game starts.
TEST_F(GamePictures, SignInWithASaveThatDoesNotLoad) {
  const std::string id = game::DesktopStoreLoginSdk().LocalUser().userId;
  ASSERT_TRUE(eng::File::WriteAllText(
      game::SaveFileIO::GetSaveFilePath(game::LoginChannelIds::Zelv, id), "{\"version\":1,"));
  TapButton("ZelvButton");
  ASSERT_TRUE(screens_.login->GetGameObject().ActiveInHierarchy());
  const GalleryPicture notice = Capture("game_sign_in_save_not_loaded");
  EXPECT_GT(notice.CountNear(140, 1716, 800, 130, Theme().palette.accent, 0.08f), 20000)
      << "the continue button";
  EXPECT_LT(notice.CountNear(140, 1320, 800, 130, Theme().palette.accent, 0.08f), 1000)
      << "the store button has gone";
  TapButton("ContinueButton");
  EXPECT_FALSE(screens_.login->GetGameObject().ActiveInHierarchy());
}

}  // namespace
