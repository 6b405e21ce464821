/*
 * Plays one whole expedition by sending synthetic pointer events to the backend and taking
 * pictures on the way. The fixture wraps the event queue and its own Capture as the callbacks of a
 * ScreenFinger, and the script acts through that finger. The test then compares the gold figures
 * the script reports.
 */
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Backend.h"
#include "engine/core/Random.h"
#include "engine/io/Paths.h"
#include "gallery/GalleryFixture.h"
#include "support/ExpeditionScript.h"
#include "support/ScreenFinger.h"
#include "support/TestDir.h"

namespace {

// The played expedition of the end-to-end tests, in the window: the same script on the same
// seed, with a picture of each step under gallery/expedition_*.png.
class PlayedExpeditionPictures : public GalleryFixture {
 protected:
  PlayedExpeditionPictures() : GalleryFixture(SceneKind::WholeGame, true) {}
  void SetUp() override {
    GalleryFixture::SetUp();
    // The path is global, so TearDown has to reset it or later tests would go on using this
    // folder.
    eng::Paths::SetPersistentDataPath(folder.Path());
  }
  void TearDown() override { eng::Paths::ResetPersistentDataPath(); }

  ScreenFinger MakeFinger() {
    // The callbacks outlive this function inside the returned finger, so they copy this pointer
    // and the event type instead of referring to locals.
    eng::SdlBackend* b = &Backend();
    const auto send = [b](eng::BackendEventType type) {
      return [b, type](eng::Vector2 p) {
        eng::BackendEvent event;
        event.type = type;
        event.position = p;
        b->QueueEvent(event);
      };
    };
    ScreenFinger::Pointer pointer;
    pointer.down = send(eng::BackendEventType::PointerDown);
    pointer.move = send(eng::BackendEventType::PointerMove);
    pointer.up = send(eng::BackendEventType::PointerUp);
    pointer.picture = [this](const std::string& step) { Capture("expedition_" + step); };
    return ScreenFinger(GetEngine(), pointer, Theme().minTouchTarget);
  }

  TestDir folder;
};

TEST_F(PlayedExpeditionPictures, SearchFightEvacuateAndSave) {
  eng::RandomScope seeded(30);
  ScreenFinger finger = MakeFinger();
  ExpeditionScript script(finger, screens_);
  finger.Picture("00_sign_in");
  ExpeditionScript::Played played;
  // A script that stops early ends the test here, before the gold is compared.
  ASSERT_TRUE(script.PlayWholeExpedition("park", played));
  EXPECT_EQ(played.goldAfterEvacuation, played.goldBeforeEvacuation + played.bagValue);
}

}  // namespace
