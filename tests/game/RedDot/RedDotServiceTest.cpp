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
    Use({Building("hq", {Level(1, 0), Level(2, 100)}, 1)});
  }
  RedDotService& Service() {
    RedDotService& s = RedDotService::EnsureInstance(GetScene());
    if (!listening_) {
      s.OnRedDotChanged.Add([this](RedDotType t, bool on) { changes.push_back({t, on}); });
      listening_ = true;
    }
    return s;
  }

  std::vector<std::pair<RedDotType, bool>> changes;

 private:
  bool listening_ = false;
};

TEST_F(RedDotServiceTest, FirstFullRefreshRaisesEveryHintAndASecondRaisesNone) {
  std::vector<std::pair<RedDotType, bool>> seen;
  GetScene().Build([&](eng::Scene& scene) {
    auto& s = scene.CreateObject("Dots").AddComponent<RedDotService>();
    s.OnRedDotChanged.Add([&](RedDotType t, bool on) { seen.push_back({t, on}); });
  });
  EXPECT_EQ(seen, (std::vector<std::pair<RedDotType, bool>>{
                      {RedDotType::BuildingUpgradeable, false},
                      {RedDotType::RecruitAvailable, false},
                      {RedDotType::BlackMarketAutoRefreshed, false}}));
  seen.clear();
  RedDotService::Instance()->RefreshAll();
  Step();  // the start step refreshes once more
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(&RedDotService::EnsureInstance(GetScene()), RedDotService::Instance());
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
  wallet->TrySpend(ResourceType::Gold, 1, "test");
  EXPECT_EQ(changes,
            (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BuildingUpgradeable, false}}));
  changes.clear();
  wallet->Add(ResourceType::Diamond, 5, "test");
  EXPECT_TRUE(changes.empty());
}

TEST_F(RedDotServiceTest, FollowsAReplacedSourceAndTheOldOneNoLongerReachesIt) {
  RedDotService& service = Service();
  BlackMarketManager& first = BlackMarketManager::EnsureInstance(GetScene());
  EXPECT_FALSE(service.IsActive(RedDotType::BlackMarketAutoRefreshed));  // subscribes to `first`
  changes.clear();
  first.RestoreAutoRefreshProgress(0, true);
  EXPECT_EQ(
      changes,
      (std::vector<std::pair<RedDotType, bool>>{{RedDotType::BlackMarketAutoRefreshed, true}}));

  GetScene().DestroyImmediate(first.GetGameObject());
  auto& second = GetScene().CreateObject("Market2").AddComponent<BlackMarketManager>();
  changes.clear();
  EXPECT_TRUE(service.IsActive(RedDotType::BlackMarketAutoRefreshed)) << "cached until refreshed";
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
  BlackMarketManager& market = BlackMarketManager::EnsureInstance(GetScene());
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
  GetScene().DestroyImmediate(service.GetGameObject());
  market.RestoreAutoRefreshProgress(0, true);  // no service: nothing is called
  EXPECT_TRUE(changes.empty());
}

TEST_F(RedDotServiceTest, ViewsFadeTheirOwnObjectOrToggleATargetAndNoneIsAlwaysHidden) {
  auto& selfView = GetScene().CreateObject("Dot").AddComponent<RedDotView>();
  selfView.redDotType = RedDotType::BuildingUpgradeable;
  selfView.Refresh();
  auto* group = selfView.GetGameObject().GetComponent<eng::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
  EXPECT_FALSE(group->BlocksRaycasts());

  auto& marker = GetScene().CreateObject("Marker");
  auto& targetView = GetScene().CreateObject("TargetDot").AddComponent<RedDotView>();
  targetView.Configure(RedDotType::BuildingUpgradeable, &marker);
  EXPECT_FALSE(marker.ActiveSelf());

  auto& none = GetScene().CreateObject("NoneDot").AddComponent<RedDotView>();
  auto& noneMarker = GetScene().CreateObject("NoneMarker");
  none.Configure(RedDotType::None, &noneMarker);

  wallet->Add(ResourceType::Gold, 500, "test");
  EXPECT_FLOAT_EQ(group->Alpha(), 1.f);
  EXPECT_TRUE(selfView.GetGameObject().ActiveSelf()) << "fading keeps the view listening";
  EXPECT_TRUE(marker.ActiveSelf());
  EXPECT_FALSE(noneMarker.ActiveSelf());
}

}  // namespace
}  // namespace game
