#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "gallery/GalleryFixture.h"
#include "game/UI/RecruitPanel.h"
#include "tests/support/BaseWorld.h"

namespace {

// The roster screens on authored data: the residence at level 2, so one gated hero is listed,
// and enough gold for some heroes but not all.
class RosterGallery : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    if (IsSkipped()) return;
    world = std::make_unique<BaseWorld>(Assets());
    ASSERT_TRUE(world->Complete());
    GetEngine().Step(1.f / 60.f);
    world->wallet->Set(game::ResourceType::Gold, 700);
    world->buildings->LoadRuntimeStates({{"building_residence", 2, true}});
  }

  std::unique_ptr<BaseWorld> world;
};

TEST_F(RosterGallery, RecruitPanel) {
  auto& panel = game::RecruitPanel::Build(Kit(), Layer("Popup"));
  panel.Open();
  // The slide runs on the real clock here: end it so the picture never depends on timing.
  if (panel.EnterTween()) panel.EnterTween()->Kill(/*complete=*/true);
  GetEngine().StepFrames(2);
  Capture("roster_recruit_panel");
}

}  // namespace
