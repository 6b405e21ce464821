/*
 * Checks how a panel shows a service's gold as compact text, and when it takes up and lets go of
 * that service. Opening reads the balance and subscribes, change events update the text while the
 * panel is shown, and closing unsubscribes. The fixture supplies the UI manager and builds panels
 * inactive, so a test can choose the service before the first opening.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/ResourcePanel.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class ResourcePanelTest : public EngineFixture {
 protected:
  ResourcePanelTest() { manager = &GetScene().CreateObject("UIManager").AddComponent<UIManager>(); }

  ResourcePanel& MakePanel() {
    auto& obj = GetScene().CreateUIObject("ResourcePanel");
    // Inactive before the panel is added, so the label can be assigned before the panel is first
    // shown.
    obj.SetActive(false);
    label = &GetScene().CreateUIObject("GoldText", obj).AddComponent<eng::TextLabel>();
    auto& panel = obj.AddComponent<ResourcePanel>(manager);
    panel.goldText = eng::Ref<eng::TextLabel>(label);
    return panel;
  }
  ResourceService& MakeService(const char* name = "ResourceService") {
    return GetScene().CreateObject(name).AddComponent<ResourceService>();
  }

  UIManager* manager = nullptr;
  // Label of the panel made last; null until MakePanel runs.
  eng::TextLabel* label = nullptr;
};

TEST_F(ResourcePanelTest, FallbackWithoutAServiceThenCompactGold) {
  auto& panel = MakePanel();
  panel.Open();
  EXPECT_EQ(label->GetText(), "-");
  ResourcePanel* registered = nullptr;
  // The registry finds the panel by the type of the pointer passed in.
  EXPECT_TRUE(manager->Registry().TryGet(registered));
  EXPECT_EQ(registered, &panel);

  auto& service = MakeService();
  panel.resourceService = &service;
  service.Set(ResourceType::Gold, 1234);
  EXPECT_EQ(label->GetText(), "-");  // not bound until the panel opens again
  // Opening a panel that is already open still reads again and binds the service set meanwhile.
  panel.Open();
  EXPECT_EQ(panel.BoundService(), &service);
  EXPECT_EQ(label->GetText(), "1.23K");

  service.Set(ResourceType::Gold, 1005);
  EXPECT_EQ(label->GetText(), "1.01K");
  service.Add(ResourceType::Diamond, 5000, "r");  // other currencies are ignored
  EXPECT_EQ(label->GetText(), "1.01K");
  service.TrySpend(ResourceType::Gold, 1000, "r");
  EXPECT_EQ(label->GetText(), "5");
}

TEST_F(ResourcePanelTest, FollowsOnlyWhileShownAndNeverSubscribesTwice) {
  auto& service = MakeService();
  service.Set(ResourceType::Gold, 500);
  auto& panel = MakePanel();
  panel.resourceService = &service;
  panel.Open();
  EXPECT_EQ(label->GetText(), "500");
  // Repeated opens must not add handlers, or one change would be handled several times.
  panel.Open();
  panel.Open();
  Step();
  EXPECT_TRUE(panel.IsOpen());
  EXPECT_EQ(service.OnResourceChanged.SubscriberCount(), 1);

  panel.Close();
  EXPECT_EQ(panel.BoundService(), nullptr);
  EXPECT_EQ(service.OnResourceChanged.SubscriberCount(), 0);
  // The balance is now 2500, but the closed panel keeps its old text.
  service.Add(ResourceType::Gold, 2000, "r");
  EXPECT_EQ(label->GetText(), "500");
  panel.Open();  // shown again: re-reads
  EXPECT_EQ(label->GetText(), "2.5K");
}

TEST_F(ResourcePanelTest, RebindsToANewServiceAfterTheOldOneIsGone) {
  auto& first = MakeService("First");
  first.Set(ResourceType::Gold, 10);
  auto& panel = MakePanel();
  panel.resourceService = &first;
  panel.Open();
  EXPECT_EQ(label->GetText(), "10");
  GetScene().Destroy(first.GetGameObject());
  // Lets the destruction take effect. The panel must then treat its reference as empty and fall
  // back to the dash.
  Step();
  panel.Open();
  EXPECT_EQ(label->GetText(), "-");
  // Made only after the first is gone, because a service created beside a living one destroys
  // itself.
  auto& second = MakeService("Second");
  panel.resourceService = &second;
  second.Set(ResourceType::Gold, 999999);
  panel.Open();
  EXPECT_EQ(panel.BoundService(), &second);
  EXPECT_EQ(label->GetText(), "1000K");
}

TEST_F(ResourcePanelTest, WithoutALabelNothingIsWrittenAndDestroyUnregisters) {
  auto& service = MakeService();
  auto& object = GetScene().CreateUIObject("Bare");
  object.SetActive(false);
  // Built by hand instead of through MakePanel, so goldText stays unset.
  auto& panel = object.AddComponent<ResourcePanel>(manager);
  panel.resourceService = &service;
  // Activating the object binds the service just as Open does.
  object.SetActive(true);
  EXPECT_EQ(panel.BoundService(), &service);
  // Runs the change handler with no label to write to; it has to get through without one.
  service.Add(ResourceType::Gold, 10, "r");
  GetScene().Destroy(panel.GetGameObject());
  Step();
  ResourcePanel* registered = nullptr;
  EXPECT_FALSE(manager->Registry().TryGet(registered));
  // A handler left behind would be called on a destroyed panel.
  EXPECT_EQ(service.OnResourceChanged.SubscriberCount(), 0);
}

}  // namespace
}  // namespace game
