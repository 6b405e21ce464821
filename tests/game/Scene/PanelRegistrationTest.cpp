/*
 * Drives a freshly signed-in game with taps alone: a tap on the medical building in the world has
 * to open the collection panel on that building, and the party screen's recruit button has to open
 * recruitment. Each panel is looked up after the tap that should open it, and closing the first
 * one clears the way to the menu.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/Buildings/BuildingView.h"
#include "game/UI/RecruitPanel.h"
#include "game/UI/TeamPanel.h"
#include "tests/game/Scene/SignedInGame.h"

namespace game {
namespace {

// Screens the panel manager opens by type answer from the first tap of a session, before the
// menu has ever shown them.
class PanelRegistration : public SignedInGame {};

TEST_F(PanelRegistration, ABuildingTapAndThePartyScreensRecruitButtonWorkFromTheStart) {
  BuildingView* medical = nullptr;
  for (BuildingView* view : GetScene().FindAll<BuildingView>())
    if (view->BuildingId() == "building_medical") medical = view;
  ASSERT_NE(medical, nullptr);
  const eng::Vector3 at =
      eng::Camera::Main()->WorldToScreenPoint(medical->GetTransform().Position());
  // Errors logged while the game was built and signed in are dropped here, so the count at the end
  // covers the taps alone.
  log_.Clear();
  // A building is reached through its projected world position instead of a button name, and the
  // frame between press and release lets the game see both.
  Backend().PointerDown(at.x, at.y);
  Step();
  Backend().PointerUp(at.x, at.y);
  StepFor(0.5f);
  auto* collection = GetScene().FindFirst<BuildingCollectionPanel>(true);
  ASSERT_TRUE(collection && collection->IsOpen());
  EXPECT_EQ(collection->CurrentContext()->buildingId, "building_medical");
  Tap(collection->GetGameObject(), "CloseButton");

  Tap(Menu(), "TeamButton");
  auto* team = GetScene().FindFirst<TeamPanel>(true);
  ASSERT_TRUE(team && team->IsOpen());
  Tap(team->GetGameObject(), "RecruitButton");
  auto* recruit = GetScene().FindFirst<RecruitPanel>(true);
  EXPECT_TRUE(recruit && recruit->IsOpen());
  EXPECT_EQ(log_.Count(eng::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game
