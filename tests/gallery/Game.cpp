#include <chrono>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gallery/GalleryFixture.h"
#include "game/SaveSystem/SaveIdentityHelper.h"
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
    game::SaveIdentityHelper::ClearCurrentAccount();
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

}  // namespace
