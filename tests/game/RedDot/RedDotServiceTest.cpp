/*
 * Checks that the red-dot service turns wallet, building and black-market state into on/off hints,
 * raises a change only when a hint's value differs from the last known one, and drives the views
 * that show it. Most tests get the service from Service(), which builds it on first use and
 * records its events in `changes`. They clear that list just before the step under test and then
 * compare the whole list, so an extra or missing event fails as well as a wrong one. Market()
 * swaps the market behind the service, and the last test follows the same events into views.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/UI/RedDot/RedDotService.h"
#include "game/UI/RedDot/RedDotView.h"
#include "tests/game/Buildings/BaseFixture.h"

namespace game {
namespace {

// The hints against the real wallet, warehouse and building services.
class RedDotServiceTest : public basetest::BaseFixture {
 protected:
  void SetUp() override {
    BaseFixture::SetUp();
    // The 100 on the second level is the threshold the gold test works against: adding 100 gold
    // turns the upgrade hint on, and spending 1 of it turns the hint off.
    Use({Building("hq", {Level(1, 0), Level(2, 100)}, 1)});
  }
  // The fixture's services, handed over as the root does.
  void HandOver(RedDotService& s) {
    s.buildingManager = buildings;
    s.inventoryManager = inventory;
    s.resourceService = wallet;
  }
  // Builds the service on the first call and returns the same one afterwards. The recorder is
  // attached after activation, so what the service raises while waking is not in `changes`.
  RedDotService& Service() {
    if (!service_) {
      eng::GameObject& object = GetScene().CreateObject(RedDotService::kAutoObjectName);
      // Inactive while the component is added and given its services, so that it wakes with all
      // three already set.
      object.SetActive(false);
      service_ = &object.AddComponent<RedDotService>();
      HandOver(*service_);
      object.SetActive(true);
      service_->OnRedDotChanged.Add([this](RedDotType t, bool on) { changes.push_back({t, on}); });
    }
    return *service_;
  }
  // Sets the market field and gives the market the service's notice hook. The field is picked up
  // at a later evaluation; the hook lets the market reach the service before that.
  BlackMarketManager& Market(RedDotService& s, const std::string& name) {
    auto& market = GetScene().CreateObject(name).AddComponent<BlackMarketManager>();
    s.blackMarketManager = &market;
    market.autoRefreshNoticeHook = s.MarketNoticeHook();
    return market;
  }

  std::vector<std::pair<RedDotType, bool>> changes;

 private:
  // Owned by the scene and never reset here, so a test that destroys the service's object must not
  // call Service() again.
  RedDotService* service_ = nullptr;
};

TEST_F(RedDotServiceTest, FirstFullRefreshRaisesEveryHintAndASecondRaisesNone) {
  std::vector<std::pair<RedDotType, bool>> seen;
  // The listener is added inside Build so that it is in place before the service's first refresh;
  // added afterwards it would miss the three events expected below.
  GetScene().Build([&](eng::Scene& scene) {
    auto& s = scene.CreateObject("Dots").AddComponent<RedDotService>();
    HandOver(s);
    s.OnRedDotChanged.Add([&](RedDotType t, bool on) { seen.push_back({t, on}); });
  });
  // All three hints start as off and are still announced, since a first value counts as a change
  // even when it is false.
  EXPECT_EQ(seen, (std::vector<std::pair<RedDotType, bool>>{
                      {RedDotType::BuildingUpgradeable, false},
                      {RedDotType::RecruitAvailable, false},
                      {RedDotType::BlackMarketAutoRefreshed, false}}));
  seen.clear();
  // Nothing changed since the first refresh, so evaluating again must stay silent.
  RedDotService::Instance()->RefreshAll();
  Step();  // the start step refreshes once more
  EXPECT_TRUE(seen.empty());
}

TEST_F(RedDotServiceTest, GoldChangesReEvaluateInTheSameCallAndOtherCurrenciesDoNot) {
  RedDotService& service = Service();
  EXPECT_EQ(service.GetGameObject().Name(), "RedDotService_Auto");
  changes.clear();
  wallet->Add(ResourceType::Gold, 100, "test");
  EXPECT_EQ(changes,
            (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BuildingUpgradeable, true}}));
  EXPECT_TRUE(service.IsActive(RedDotType::BuildingUpgradeable));
  changes.clear();
  // 99 gold is left, one short of the upgrade, and the hint goes out within the spending call
  // itself.
  wallet->TrySpend(ResourceType::Gold, 1, "test");
  EXPECT_EQ(changes,
            (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BuildingUpgradeable, false}}));
  changes.clear();
  wallet->Add(ResourceType::Diamond, 5, "test");
  EXPECT_TRUE(changes.empty());
}

TEST_F(RedDotServiceTest, FollowsAReplacedSourceAndTheOldOneNoLongerReachesIt) {
  RedDotService& service = Service();
  BlackMarketManager& first = Market(service, "Market");
  EXPECT_FALSE(service.IsActive(RedDotType::BlackMarketAutoRefreshed));  // subscribes to `first`
  changes.clear();
  first.RestoreAutoRefreshProgress(0, true);
  EXPECT_EQ(
      changes,
      (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BlackMarketAutoRefreshed, true}}));

  // The followed market is destroyed while the service still has its hint on; the next refresh has
  // to move over to the new one without touching the old.
  GetScene().DestroyImmediate(first.GetGameObject());
  BlackMarketManager& second = Market(service, "Market2");
  changes.clear();
  EXPECT_TRUE(service.IsActive(RedDotType::BlackMarketAutoRefreshed)) << "cached until refreshed";
  // The second market has no unviewed refresh, so reading it turns the cached hint off and raises
  // one event.
  service.RefreshAll();
  EXPECT_EQ(
      changes,
      (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BlackMarketAutoRefreshed, false}}));
  changes.clear();
  second.RestoreAutoRefreshProgress(0, true);
  EXPECT_EQ(
      changes,
      (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BlackMarketAutoRefreshed, true}}));
  second.MarkAutoRefreshViewed();
  EXPECT_FALSE(service.IsActive(RedDotType::BlackMarketAutoRefreshed));
}

// A market made after the service's last refresh is not followed yet; its notice still lights
// and clears the hint in the same call.
TEST_F(RedDotServiceTest, ANoticeOfAMarketNotYetFollowedStillReachesTheService) {
  RedDotService& service = Service();
  service.RefreshAll();
  BlackMarketManager& market = Market(service, "Market");
  changes.clear();
  market.RestoreAutoRefreshProgress(0, true);
  EXPECT_EQ(
      changes,
      (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BlackMarketAutoRefreshed, true}}));
  changes.clear();
  market.MarkAutoRefreshViewed();
  EXPECT_EQ(
      changes,
      (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BlackMarketAutoRefreshed, false}}));
  changes.clear();
  // The market keeps the hook it was given, so the hook has to do nothing once its service is
  // gone.
  GetScene().DestroyImmediate(service.GetGameObject());
  market.RestoreAutoRefreshProgress(0, true);  // no service: nothing is called
  EXPECT_TRUE(changes.empty());
}

TEST_F(RedDotServiceTest, ViewsFadeTheirOwnObjectOrToggleATargetAndNoneIsAlwaysHidden) {
  // With no target configured the view works on its own object through a CanvasGroup: alpha 0 and
  // no raycasts while the hint is off.
  auto& selfView = GetScene().CreateObject("Dot").AddComponent<RedDotView>();
  selfView.SetService(&Service());
  selfView.redDotType = RedDotType::BuildingUpgradeable;
  selfView.Refresh();
  auto* group = selfView.GetGameObject().GetComponent<eng::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
  EXPECT_FALSE(group->BlocksRaycasts());

  auto& marker = GetScene().CreateObject("Marker");
  auto& targetView = GetScene().CreateObject("TargetDot").AddComponent<RedDotView>();
  targetView.SetService(&Service());
  targetView.Configure(RedDotType::BuildingUpgradeable, &marker);
  EXPECT_FALSE(marker.ActiveSelf());

  // Shares the service with the other views, to show that a hint lighting up elsewhere does not
  // reveal a view of type None.
  auto& none = GetScene().CreateObject("NoneDot").AddComponent<RedDotView>();
  none.SetService(&Service());
  auto& noneMarker = GetScene().CreateObject("NoneMarker");
  none.Configure(RedDotType::None, &noneMarker);

  // No Refresh() follows: the views must react to the service's event alone. 500 gold is well
  // above the 100 needed.
  wallet->Add(ResourceType::Gold, 500, "test");
  EXPECT_FLOAT_EQ(group->Alpha(), 1.f);
  EXPECT_TRUE(selfView.GetGameObject().ActiveSelf()) << "fading keeps the view listening";
  EXPECT_TRUE(marker.ActiveSelf());
  EXPECT_FALSE(noneMarker.ActiveSelf());
}

}  // namespace
}  // namespace game
