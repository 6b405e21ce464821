/*
 * Removes a screen that the game wired, then checks that the menu button builds a working
 * replacement and builds it once. Each test destroys the wired object, taps the button, passes the
 * new panel through Made, uses one of its buttons, closes it and taps the menu again. The second
 * call to Made has to give back the same object, which proves that closing keeps the panel.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/UIManager.h"
#include "tests/game/Scene/SignedInGame.h"

namespace game {
namespace {

// Without the screens the game wires, the menu makes each on its first tap: a centred 900 x 640
// panel named "..._Auto" that works as the wired one does and is kept for the next tap.
class RuntimePanels : public SignedInGame {
 protected:
  // Finds the panel, checks its looks, place and open state, and hands it back for use. It must be
  // called while the panel is open, and the count of exactly one also catches a second copy made
  // by a later tap.
  template <class Panel>
  Panel& Made(const std::string& name) {
    const auto panels = GetScene().FindAll<Panel>(true);
    EXPECT_EQ(panels.size(), 1u) << name;
    Panel& panel = *panels.front();
    const eng::GameObject& object = panel.GetGameObject();
    EXPECT_EQ(object.Name(), name);
    const auto* rect = object.template GetTransformAs<eng::RectTransform>();
    EXPECT_EQ(rect->AnchorMin(), (eng::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->AnchorMax(), (eng::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->Pivot(), (eng::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->AnchoredPosition(), (eng::Vector2{0, 0}));
    EXPECT_EQ(rect->SizeDelta(), (eng::Vector2{900, 640}));
    EXPECT_NE(object.template GetComponent<eng::Image>(), nullptr);
    // The parent is looked up from the layer the panel itself reports, so one check serves panels
    // of different layers.
    EXPECT_EQ(panel.GetTransform().Parent(), UIManager::Instance()->GetLayerRoot(panel.Layer()));
    EXPECT_TRUE(panel.IsOpen());
    return panel;
  }
};

TEST_F(RuntimePanels, TheBlackMarketButtonMakesTheMarketAndItsScreenOnce) {
  GetScene().DestroyImmediate(GetScene().FindFirst<BlackMarketPanel>(true)->GetGameObject());
  // The manager goes too, since this button has to make both the market and its screen; the null
  // assertion below proves that neither the scene nor Instance still holds the old one.
  GetScene().DestroyImmediate(BlackMarketManager::Instance()->GetGameObject());
  Step();
  ASSERT_EQ(BlackMarketManager::Instance(), nullptr);
  wallet->Set(ResourceType::Gold, 100000);

  Tap(Menu(), "BlackMarketButton");
  ASSERT_NE(BlackMarketManager::Instance(), nullptr);
  EXPECT_EQ(BlackMarketManager::Instance()->GetGameObject().Name(), "BlackMarketManager_Auto");
  BlackMarketPanel& screen = Made<BlackMarketPanel>("BlackMarketPanel_Auto");
  // A market made at run time must already have stock to show on its first opening.
  ASSERT_FALSE(screen.SpawnedItems().empty());
  Tap(screen.GetGameObject(), "RefreshButton");
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 100000 - 100) << "the paid refresh works";
  Tap(screen.GetGameObject(), "CloseButton");
  EXPECT_FALSE(screen.IsOpen());

  Tap(Menu(), "BlackMarketButton");
  // Comparing addresses tells a reopened panel from a new one of the same name.
  EXPECT_EQ(&Made<BlackMarketPanel>("BlackMarketPanel_Auto"), &screen) << "kept";
}

TEST_F(RuntimePanels, TheBuildingButtonMakesTheCollectionPanelOnce) {
  GetScene().DestroyImmediate(GetScene().FindFirst<BuildingCollectionPanel>(true)->GetGameObject());
  Step();

  Tap(Menu(), "BuildingButton");
  BuildingCollectionPanel& panel = Made<BuildingCollectionPanel>("BuildingCollectionPanel_Auto");
  ASSERT_TRUE(panel.CurrentContext());
  // Copied into a string, because the next tap changes the context it is read from.
  const std::string first = panel.CurrentContext()->buildingId;
  Tap(panel.GetGameObject(), "NextBuildingButton_Auto");
  EXPECT_NE(panel.CurrentContext()->buildingId, first) << "its buttons work";
  Tap(panel.GetGameObject(), "CloseButton");
  EXPECT_FALSE(panel.IsOpen());

  Tap(Menu(), "BuildingButton");
  EXPECT_EQ(&Made<BuildingCollectionPanel>("BuildingCollectionPanel_Auto"), &panel) << "kept";
}

}  // namespace
}  // namespace game
