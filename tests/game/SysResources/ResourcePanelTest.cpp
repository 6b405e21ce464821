#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/ResourcePanel.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class ResourcePanelTest : public EngineFixture {
 protected:
  ResourcePanel& MakePanel() {
    auto& obj = GetScene().CreateUIObject("ResourcePanel");
    obj.SetActive(false);
    label = &GetScene().CreateUIObject("GoldText", obj).AddComponent<eng::TextLabel>();
    auto& panel = obj.AddComponent<ResourcePanel>();
    panel.goldText = eng::Ref<eng::TextLabel>(label);
    return panel;
  }
  ResourceService& MakeService(const char* name = "ResourceService") {
    return GetScene().CreateObject(name).AddComponent<ResourceService>();
  }

  eng::TextLabel* label = nullptr;
};

TEST_F(ResourcePanelTest, FallbackWithoutAServiceThenCompactGold) {
  auto& panel = MakePanel();
  panel.GetGameObject().SetActive(true);
  EXPECT_EQ(label->GetText(), "-");

  auto& service = MakeService();
  service.Set(ResourceType::Gold, 1234);
  EXPECT_EQ(label->GetText(), "-");  // not bound until the panel opens again
  panel.OnOpen();
  EXPECT_EQ(panel.BoundService(), &service);
  EXPECT_EQ(label->GetText(), "1.23K");

  service.Set(ResourceType::Gold, 1005);
  EXPECT_EQ(label->GetText(), "1.01K");
  service.Add(ResourceType::Diamond, 5000, "r");  // other currencies are ignored
  EXPECT_EQ(label->GetText(), "1.01K");
  service.TrySpend(ResourceType::Gold, 1000, "r");
  EXPECT_EQ(label->GetText(), "5");
}

TEST_F(ResourcePanelTest, FollowsOnlyWhileEnabledAndNeverSubscribesTwice) {
  auto& service = MakeService();
  service.Set(ResourceType::Gold, 500);
  auto& panel = MakePanel();
  panel.GetGameObject().SetActive(true);
  EXPECT_EQ(label->GetText(), "500");
  panel.OnOpen();
  panel.OnOpen();
  EXPECT_EQ(service.OnResourceChanged.SubscriberCount(), 1);

  panel.GetGameObject().SetActive(false);
  EXPECT_EQ(panel.BoundService(), nullptr);
  EXPECT_EQ(service.OnResourceChanged.SubscriberCount(), 0);
  service.Add(ResourceType::Gold, 2000, "r");
  EXPECT_EQ(label->GetText(), "500");
  panel.GetGameObject().SetActive(true);  // shown again: re-reads
  EXPECT_EQ(label->GetText(), "2.5K");
}

TEST_F(ResourcePanelTest, RebindsToANewServiceAfterTheOldOneIsGone) {
  auto& first = MakeService("First");
  first.Set(ResourceType::Gold, 10);
  auto& panel = MakePanel();
  panel.GetGameObject().SetActive(true);
  EXPECT_EQ(label->GetText(), "10");
  GetScene().Destroy(first.GetGameObject());
  Step();
  panel.OnOpen();
  EXPECT_EQ(label->GetText(), "-");
  auto& second = MakeService("Second");
  second.Set(ResourceType::Gold, 999999);
  panel.OnOpen();
  EXPECT_EQ(panel.BoundService(), &second);
  EXPECT_EQ(label->GetText(), "1000K");
}

TEST_F(ResourcePanelTest, NoLabelIsFine) {
  auto& service = MakeService();
  auto& obj = GetScene().CreateUIObject("Bare");
  auto& panel = obj.AddComponent<ResourcePanel>();
  EXPECT_EQ(panel.BoundService(), &service);
  service.Add(ResourceType::Gold, 10, "r");
}

}  // namespace
}  // namespace game
