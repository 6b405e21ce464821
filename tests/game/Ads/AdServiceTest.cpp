/*
 * Drives AdService against a fake ad network and checks which AdRewardResult a rewarded-ad request
 * hands to its callback. The fixture builds one service, marks placement p1 as ready and collects
 * results, while the tests play the network's part by firing events. An event fired on the main
 * thread is handled inside the call, whereas one fired from another thread waits for the next
 * Step. The service holds one pending request at a time, so a test must settle a request before it
 * shows the next. The last test swaps the fake for the desktop SDK and finishes its videos by
 * hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Ads/AdService.h"
#include "game/Ads/DesktopAdNetworkSdk.h"
#include "support/EngineFixture.h"
#include "support/FakeAdNetworkSdk.h"

namespace game {
namespace {

using Kind = AdNetworkEvent::Kind;

class AdServiceTest : public EngineFixture {
 protected:
  // A service with working credentials and one ready placement, built the way the game builds it.
  AdService& Make(bool withKeys = true) {
    // Credentials and placement are set inside the Build callback because startup has already run
    // by the time Make returns. The initialisation test relies on this: it reads the outcome of
    // startup without stepping a frame.
    GetScene().Build([&](eng::Scene& scene) {
      service_ = &scene.CreateObject("Ads").AddComponent<AdService>(sdk_);
      if (withKeys) {
        service_->appId = "0123456789abcd";
        service_->appKey = "0123456789abcdef0123456789abcdef0";
      }
      service_->defaultRewardedPlacementId = "p1";
    });
    sdk_->ready.insert("p1");
    return *service_;
  }

  // Shows an offer and records every result the callback receives.
  void Show(const AdRewardOffer& offer = {}) {
    // The callback appends to members of the fixture, so results from several shows pile up in
    // order. A test that loops over cases has to clear results_ itself.
    service_->ShowRewardedAd(offer, [this](AdRewardResult r) {
      results_.push_back(r);
      callbackThreads_.push_back(std::this_thread::get_id());
    });
  }

  // The fixture keeps its own reference, so the fake stays alive after the service is destroyed
  // and a test can still fire a late event at it.
  std::shared_ptr<FakeAdNetworkSdk> sdk_ = std::make_shared<FakeAdNetworkSdk>();
  AdService* service_ = nullptr;
  std::vector<AdRewardResult> results_;
  std::vector<std::thread::id> callbackThreads_;
};

TEST(AdServiceRefusals, AnswerAtOnceWithoutShowingAnything) {
  // Each row spoils exactly one condition and leaves the others good, so the refusal can be put
  // down to that condition. A missing video is the one case that answers NotReady; the rest answer
  // NotAvailable.
  struct Case {
    const char* name;
    bool withKeys;
    bool buttonsOn;
    bool offerShowsButton;
    bool ready;
    const char* defaultPlacement;
    AdRewardResult expected;
  } cases[] = {
      {"offer hides its button", true, true, false, true, "p1", AdRewardResult::NotAvailable},
      {"ad buttons switched off", true, false, true, true, "p1", AdRewardResult::NotAvailable},
      {"blank credentials", false, true, true, true, "p1", AdRewardResult::NotAvailable},
      {"no placement anywhere", true, true, true, true, "", AdRewardResult::NotAvailable},
      {"video not loaded", true, true, true, false, "p1", AdRewardResult::NotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture quiet;
    auto sdk = std::make_shared<FakeAdNetworkSdk>();
    std::vector<AdRewardResult> results;
    // Each row gets a fresh engine, because a second AdService next to a living one would count as
    // a duplicate and remove itself. The engine is declared after sdk and results, so it is
    // destroyed before them and the callback's target outlives the service.
    auto engine = std::make_unique<eng::Engine>(std::make_unique<eng::HeadlessBackend>());
    AdService* service = nullptr;
    engine->GetScene().Build([&](eng::Scene& scene) {
      service = &scene.CreateObject("Ads").AddComponent<AdService>(sdk);
      if (c.withKeys) {
        service->appId = "id";
        service->appKey = "key";
      }
      service->defaultRewardedPlacementId = c.defaultPlacement;
      // Emptied so that the default placement is the one id set on the service. The "no placement
      // anywhere" row then really has none, even though p1 is still marked ready.
      service->autoLoadRewardedPlacementIds.clear();
      service->showRewardedAdButtons = c.buttonsOn;
    });
    if (c.ready) sdk->ready.insert("p1");
    AdRewardOffer offer;
    offer.showButton = c.offerShowsButton;
    service->ShowRewardedAd(offer, [&](AdRewardResult r) { results.push_back(r); });
    // Comparing the whole vector checks both the value and that the callback ran exactly once. No
    // frame is stepped, so the answer must have come from inside ShowRewardedAd.
    EXPECT_EQ(results, std::vector<AdRewardResult>{c.expected});
    EXPECT_TRUE(sdk->shown.empty());
    EXPECT_FALSE(service->HasPendingAd());
  }
}

TEST_F(AdServiceTest, RequirePlacementHidesTheButtonOnlyWhenNoPlacementResolves) {
  AdService& service = Make();
  service.defaultRewardedPlacementId.clear();
  AdRewardOffer offer;
  // A blank placement alone does not hide the button. It does so once requirePlacementId is set,
  // and an id on the offer itself then satisfies the requirement in place of the blank default.
  EXPECT_TRUE(service.ShouldShowRewardedAdButton(&offer));
  service.requirePlacementId = true;
  EXPECT_FALSE(service.ShouldShowRewardedAdButton(&offer));
  offer.placementId = "mine";
  EXPECT_TRUE(service.ShouldShowRewardedAdButton(&offer));
  EXPECT_FALSE(service.ShouldShowRewardedAdButton(nullptr));
}

TEST_F(AdServiceTest, RewardFromAnotherThreadReachesTheCallerOnceOnTheMainThreadNextFrame) {
  Make();
  Show();
  // The offer carries no placement, so the id that reaches the network is the service's default,
  // p1.
  ASSERT_EQ(sdk_->shown, std::vector<std::string>{"p1"});
  sdk_->FireFromThread(FakeAdNetworkSdk::Rewarded("p1"));
  sdk_->FireFromThread(FakeAdNetworkSdk::Closed("p1", true));  // finds nothing pending
  EXPECT_TRUE(results_.empty()) << "nothing runs before the drain";
  Step();
  EXPECT_EQ(results_, std::vector<AdRewardResult>{AdRewardResult::Rewarded});
  ASSERT_EQ(callbackThreads_.size(), 1u);
  EXPECT_EQ(callbackThreads_[0], std::this_thread::get_id());
  // A second frame would bring out a result that the trailing close event had queued late. The
  // count must still be 1.
  Step();
  EXPECT_EQ(results_.size(), 1u);
}

// The rows share one service, so each must leave nothing pending or the next Show would be
// refused. An event without a placement id matches whatever request is pending, while one that
// names a different placement is ignored. A close flagged true followed by the reward gives one
// Rewarded, not two results.
TEST_F(AdServiceTest, CallbackOrdersAndMatchingDecideTheResult) {
  struct Case {
    const char* name;
    std::vector<AdNetworkEvent> events;
    std::vector<AdRewardResult> expected;
  } cases[] = {
      {"closed before rewarded, earned",
       {FakeAdNetworkSdk::Closed("p1", true), FakeAdNetworkSdk::Rewarded("p1")},
       {AdRewardResult::Rewarded}},
      {"closed without the reward",
       {FakeAdNetworkSdk::Closed("p1", false)},
       {AdRewardResult::Closed}},
      {"closed for another placement is ignored", {FakeAdNetworkSdk::Closed("other", true)}, {}},
      {"bare close matches", {FakeAdNetworkSdk::Bare(Kind::Closed)}, {AdRewardResult::Closed}},
      {"blank placement matches", {FakeAdNetworkSdk::Rewarded("")}, {AdRewardResult::Rewarded}},
      {"play failed", {FakeAdNetworkSdk::PlayFailed("p1")}, {AdRewardResult::Failed}},
      {"loaded and load failed change nothing",
       {{Kind::Loaded, true, "p1", {}, {}, false}, FakeAdNetworkSdk::Bare(Kind::LoadFailed)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results_.clear();
    // Built for the first row and then reused, since a second service in the same scene would
    // remove itself as a duplicate.
    if (service_ == nullptr) Make();
    Show();
    for (const AdNetworkEvent& e : c.events) sdk_->Fire(e);  // main thread: handled at once
    EXPECT_EQ(results_, c.expected);
    EXPECT_EQ(service_->HasPendingAd(), c.expected.empty());
    // Settles a request that the row left open, using a close without a placement because that
    // matches any request. The extra Closed result it causes is discarded by the clear at the top
    // of the next row.
    if (service_->HasPendingAd()) sdk_->Fire(FakeAdNetworkSdk::Bare(Kind::Closed));
  }
  // The log gathers lines from all rows, so it is checked once after the loop. Fields that the
  // event left unset are printed as <null>.
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning,
                            "[AdService][Rewarded] PlayFailed placementId=p1 code=7"));
  EXPECT_TRUE(log_.Contains(
      eng::LogLevel::Warning,
      "[AdService][Rewarded] LoadFailed placementId=<null> code=<null> message=<null>"));
}

TEST_F(AdServiceTest, OnlyOneAdIsPendingAndAFailedShowFrees) {
  Make();
  Show();
  Show();
  // The first request has no result yet, so the single NotReady belongs to the second. Refusing
  // the second must not disturb the first, which the reward event then settles.
  EXPECT_EQ(results_, std::vector<AdRewardResult>{AdRewardResult::NotReady});
  sdk_->Fire(FakeAdNetworkSdk::Rewarded("p1"));
  EXPECT_EQ(results_.back(), AdRewardResult::Rewarded);

  // An exception from the SDK's show call has to come back as Failed and also release the pending
  // slot, or later requests would be answered NotReady.
  sdk_->throwOnShow = true;
  Show();
  EXPECT_EQ(results_.back(), AdRewardResult::Failed);
  EXPECT_FALSE(service_->HasPendingAd());
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Warning, "ShowFailed placementId=p1 error=player crashed"));
}

TEST_F(AdServiceTest, AnInitialisationErrorIsRetriedByTheNextShow) {
  // Startup uses up the single failure, so the attempt made by Show is the second call and
  // succeeds. The placement is registered once in spite of the two attempts.
  sdk_->initializeFailuresLeft = 1;
  AdService& service = Make();
  EXPECT_FALSE(service.AdSdkInitialized());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Warning, "AdSdk initialization failed during startup"));
  Show();
  EXPECT_EQ(sdk_->initializeCalls, 2);
  EXPECT_TRUE(service.AdSdkInitialized());
  EXPECT_TRUE(results_.empty()) << "the video is showing";
  EXPECT_EQ(sdk_->registered, std::vector<std::string>{"p1"});
}

TEST_F(AdServiceTest, BlankCredentialsWarnOnceAndNeverReachTheNetwork) {
  Make(false);
  Show();
  Show();
  EXPECT_EQ(results_, (std::vector<AdRewardResult>{AdRewardResult::NotAvailable,
                                                   AdRewardResult::NotAvailable}));
  // Zero calls covers startup as well as both shows: blank credentials are caught before the
  // network is asked for anything.
  EXPECT_EQ(sdk_->initializeCalls, 0);
  int warnings = 0;
  for (const std::string& line : log_.Texts(eng::LogLevel::Warning))
    if (line.find("appId/appKey is empty") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(AdServiceTest, ADuplicateDestroysItselfAndALateCallbackAfterTeardownIsDropped) {
  Make();
  auto& second = GetScene().CreateObject("Ads2").AddComponent<AdService>(sdk_);
  Step();
  EXPECT_EQ(AdService::Instance(), service_);
  (void)second;
  // Leaves a request pending when the service goes away, so the late reward would have a callback
  // to reach if teardown had not dropped it.
  Show();
  GetScene().Destroy(service_->GetGameObject());
  Step();
  EXPECT_FALSE(AdService::HasInstance());
  EXPECT_FALSE(sdk_->Subscribed());
  sdk_->FireFromThread(FakeAdNetworkSdk::Rewarded("p1"));
  Step();
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(log_.Contains(eng::LogLevel::Info, "[AdService][Lifecycle] OnDestroy"));
}

TEST_F(AdServiceTest, DesktopStandInPlaysThroughItsOverlayOrReportsClosedWhenSkipped) {
  // This test does not call Make, so the service on the desktop SDK is the only one in the scene
  // and is not taken for a duplicate.
  auto desktop = std::make_shared<DesktopAdNetworkSdk>();
  AdService* service = nullptr;
  GetScene().Build([&](eng::Scene& scene) {
    service = &scene.CreateObject("Ads").AddComponent<AdService>(desktop);
    service->appId = DesktopAdNetworkSdk::kStandInAppId;
    service->appKey = DesktopAdNetworkSdk::kStandInAppKey;
    service->defaultRewardedPlacementId = DesktopAdNetworkSdk::kStandInPlacementId;
  });
  std::vector<AdRewardResult> results;
  const auto show = [&] {
    service->ShowRewardedAd({}, [&](AdRewardResult r) { results.push_back(r); });
  };

  show();  // no overlay listens: the show fails instead of hanging
  EXPECT_EQ(results, std::vector<AdRewardResult>{AdRewardResult::Failed});

  std::vector<std::string> requested;
  desktop->OnShowRequested.Add([&](std::string id) { requested.push_back(id); });
  show();
  EXPECT_EQ(requested, std::vector<std::string>{"desktop-rewarded"});
  EXPECT_TRUE(desktop->IsShowing());
  // Finish settles the request at once, without a frame. Its flag decides the result: true gives
  // Rewarded and false gives Closed. The show in between works because the first finish freed the
  // pending slot.
  desktop->Finish("desktop-rewarded", true);
  show();
  desktop->Finish("desktop-rewarded", false);
  EXPECT_EQ(results, (std::vector<AdRewardResult>{AdRewardResult::Failed, AdRewardResult::Rewarded,
                                                  AdRewardResult::Closed}));
}

}  // namespace
}  // namespace game
