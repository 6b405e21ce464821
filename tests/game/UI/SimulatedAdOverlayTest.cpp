/*
 * Requests rewarded ads from AdService and checks what the callback reports when the video runs
 * out or its close button is pressed. The service and the overlay share one sdk object, which is
 * how a request made to the service appears on the overlay. Every result is appended to one
 * vector, so the tests see how often the callback fired as well as its outcome.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Ads/AdService.h"
#include "game/Ads/DesktopAdNetworkSdk.h"
#include "game/UI/SimulatedAdOverlay.h"
#include "game/UI/UIKit.h"
#include "support/ButtonCentre.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace game {
namespace {

// The desktop ad path end to end: the ad service, the stand-in network and its overlay, driven
// by a finger on the overlay's close button.
class SimulatedAdOverlayTest : public EngineFixture {
 protected:
  SimulatedAdOverlayTest()
      : canvas(uitest::MakeCanvas(GetScene())),
        kit(GetScene(), std::make_shared<UITheme>(), icons) {
    // The identifiers are set inside Build so that they are in place before the service starts up.
    GetScene().Build([&](eng::Scene& scene) {
      ads = &scene.CreateObject("Ads").AddComponent<AdService>(sdk);
      ads->appId = DesktopAdNetworkSdk::kStandInAppId;
      ads->appKey = DesktopAdNetworkSdk::kStandInAppKey;
      ads->defaultRewardedPlacementId = DesktopAdNetworkSdk::kStandInPlacementId;
    });
    overlay = &SimulatedAdOverlay::Build(kit, canvas, sdk);
    Step();
  }

  void Show() {
    ads->ShowRewardedAd({}, [this](AdRewardResult r) { results.push_back(r); });
  }
  // The centre of a named object in screen pixels (origin bottom-left).
  eng::Vector2 CentreOf(const char* name) { return ButtonCentre(canvas, name); }

  std::shared_ptr<DesktopAdNetworkSdk> sdk = std::make_shared<DesktopAdNetworkSdk>();
  eng::GameObject& canvas;
  // Has to stay declared above kit: members are initialised in declaration order, and kit receives
  // this cache in its constructor.
  eng::IconCache icons;
  UIKit kit;
  AdService* ads = nullptr;
  SimulatedAdOverlay* overlay = nullptr;
  std::vector<AdRewardResult> results;
};

TEST_F(SimulatedAdOverlayTest, AVideoWatchedToTheEndRewardsAndATapOnCloseDoesNot) {
  Show();
  Step();
  EXPECT_TRUE(overlay->IsShowing());
  // The waits of 2.9 s and then 3.1 s in total lie on either side of the video's end, so the
  // reward can come neither early nor late.
  StepFor(2.9f);
  EXPECT_TRUE(results.empty());
  StepFor(0.2f);
  EXPECT_EQ(results, std::vector<AdRewardResult>{AdRewardResult::Rewarded});
  EXPECT_FALSE(overlay->IsShowing());

  Show();
  Step();
  const eng::Vector2 close = CentreOf("Close");
  // Press and release get a frame each at the same point, so that the button sees a full click.
  Backend().PointerDown(close.x, close.y);
  Step();
  Backend().PointerUp(close.x, close.y);
  Step();
  EXPECT_EQ(results,
            (std::vector<AdRewardResult>{AdRewardResult::Rewarded, AdRewardResult::Closed}));
  EXPECT_FALSE(overlay->IsShowing());
  // Longer than the whole video, so a countdown left running after the close would have added a
  // third result.
  StepFor(4.f);
  EXPECT_EQ(results.size(), 2u) << "a closed video grants nothing later";
}

}  // namespace
}  // namespace game
