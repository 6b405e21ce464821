#include <memory>

#include "engine/core/GameObject.h"
#include "gallery/GalleryFixture.h"
#include "game/Ads/AdService.h"
#include "game/Ads/DesktopAdNetworkSdk.h"
#include "game/UI/SimulatedAdOverlay.h"

namespace {

class AdScreens : public GalleryFixture {};

// The desktop stand-in's rewarded video, a second into playing, over a screen it hides.
TEST_F(AdScreens, SimulatedVideoMidPlay) {
  auto sdk = std::make_shared<game::DesktopAdNetworkSdk>();
  game::AdService* ads = nullptr;
  GetScene().Build([&](eng::Scene& scene) {
    ads = &scene.CreateObject("Ads").AddComponent<game::AdService>(sdk);
    ads->appId = game::DesktopAdNetworkSdk::kStandInAppId;
    ads->appKey = game::DesktopAdNetworkSdk::kStandInAppKey;
    ads->defaultRewardedPlacementId = game::DesktopAdNetworkSdk::kStandInPlacementId;
  });
  Kit().Background(Layer("Base"), "Underneath");
  // Long enough that a slow frame under load never ends the video before the picture.
  game::SimulatedAdOverlay::Build(Kit(), Layer("Overlay"), sdk).videoSeconds = 30.f;
  ads->ShowRewardedAd({}, nullptr);
  GetEngine().StepFor(2.f);

  const GalleryPicture p = Capture("ad_simulated_video");
  const game::UITheme& t = Theme();
  EXPECT_TRUE(GalleryPicture::Near(p.At(20, 20), t.palette.background)) << p.At(20, 20);
  // The card's title in text colour near its top, and the accent of the bar and the close button.
  EXPECT_GT(p.CountNear(100 + int(t.padding), 580 + int(t.padding), 600, int(t.minTouchTarget),
                        t.palette.text, 0.1f),
            500);
  EXPECT_GT(p.CountNear(100, 580, 880, 760, t.palette.accent, 0.08f), 1000);
}

}  // namespace
