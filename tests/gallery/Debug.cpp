/*
 * Drives the debug panel as a user would: a key event shows it, taps on its controls focus fields
 * or press buttons, and typed text fills the fields. The fixture asks for the whole game, and the
 * persistent data path points to a temporary folder for the length of the test.
 */
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Paths.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "gallery/GalleryFixture.h"
#include "game/UI/DebugPanel.h"
#include "support/TestDir.h"

namespace {

// The development build's debug panel over the sign-in page, shown by its key and filled by a
// finger and the keyboard.
class DebugPictures : public GalleryFixture {
 protected:
  DebugPictures() : GalleryFixture(SceneKind::WholeGame) {}
  void SetUp() override {
    GalleryFixture::SetUp();
#ifndef SQUAD_DEV_BUILD
    // The skip returns at once, so the data path below is set only in development builds; TearDown
    // runs in both.
    GTEST_SKIP() << "the debug panel is built into development builds only";
#endif
    eng::Paths::SetPersistentDataPath(folder.Path());
  }
  void TearDown() override { eng::Paths::ResetPersistentDataPath(); }

  void Key(eng::Key key) {
    // Each event gets a frame of its own, so press and release are not handled in the same one.
    for (auto type : {eng::BackendEventType::KeyDown, eng::BackendEventType::KeyUp}) {
      eng::BackendEvent event;
      event.type = type;
      event.key = key;
      Backend().QueueEvent(event);
      GetEngine().RunFrame();
    }
  }
  // Taps a control of the debug panel by name (y from the top).
  void Tap(const std::string& name) {
    for (auto* c : screens_.debug->GetGameObject().GetComponentsInChildren<eng::Selectable>()) {
      if (c->GetGameObject().Name() != name) continue;
      // Corners 0 and 2 are opposite, so their mean is the centre. World y runs up and Press
      // counts from the top: edges at 300 and 400 give 1920 - 350 = 1570.
      const auto w = c->GetGameObject().GetTransformAs<eng::RectTransform>()->GetWorldCorners();
      const float x = (w[0].x + w[2].x) / 2;
      const float y = 1920.f - (w[0].y + w[2].y) / 2;
      Press(x, y);
      Release(x, y);
      GetEngine().StepFrames(2);
      return;
    }
    ADD_FAILURE() << "no visible control " << name;
  }

  TestDir folder;
};

TEST_F(DebugPictures, StatsTableAndSquads) {
  ASSERT_NE(screens_.debug, nullptr);
  Key(eng::Key::F9);
  ASSERT_TRUE(screens_.debug->IsVisible());
  Tap("LevelInput");
  Type("12");
  Tap("CharacterIdInput");
  Type("p_001");
  Tap("PrintCharacterStatsButton");
  const GalleryPicture table = Capture("debug_panel_stats");
  EXPECT_GT(table.CountNear(40, 160, 1000, 1580, Theme().palette.panel, 0.05f), 200000)
      << "the panel card";

  Tap("PrintEnemySquadsButton");
  Capture("debug_panel_squads");
  // The same key hides the panel again.
  Key(eng::Key::F9);
  EXPECT_FALSE(screens_.debug->IsVisible());
}

}  // namespace
