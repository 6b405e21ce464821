#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/BlackMarket/BlackMarketCategory.h"
#include "game/BlackMarket/BlackMarketOffer.h"
#include "game/Items/ItemData.h"
#include "game/UI/Items/ItemPreviewHost.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace eng {
class Button;
class Canvas;
class GameObject;
class RectTransform;
class TextLabel;
}  // namespace eng

namespace game {

class BlackMarketManager;
class BlackMarketOfferItemUI;
class InventoryManager;
class ItemDescPanel;
class NotificationPanel;
class UIKit;
class UIManager;

// The black market screen: one category of offers at a time (the selected tab cannot be
// pressed), a row tap buys one unit, an icon tap shows the read-only item card, and the refresh
// button redraws every offer for gold. Opening it generates offers when there are none and marks
// an automatic refresh as seen. Every result reaches the player as a toast. Blocks world input.
//
// While open it follows the manager's OffersChanged (subscribed once per opening); rows are
// rebuilt on every redraw, tabs are made once. Destroying it takes it out of the panel registry.
class BlackMarketPanel : public SlideAnimatedPanel, public ItemPreviewHost {
 public:
  using SlideAnimatedPanel::SlideAnimatedPanel;
  // Services handed over where the panel is built.
  eng::Ref<BlackMarketManager> marketManager;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<NotificationPanel> notificationPanel;
  eng::Ref<ItemDescPanel> itemDescPanel;
  eng::Ref<eng::GameObject> tabRoot;
  eng::Ref<eng::GameObject> offerRoot;
  eng::Ref<eng::Button> refreshButton;
  eng::Ref<eng::TextLabel> refreshButtonText;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::TextLabel> titleText;
  std::string title = "黑市";
  std::string refreshPrefix = "刷新:";
  eng::Ref<eng::Canvas> ownerCanvas;
  UIKit* kit = nullptr;

  // The screen with all its widgets under `parent`, closed.
  static BlackMarketPanel& Build(UIKit& kit, eng::GameObject& parent, UIManager* panels);
  // The same screen furnished onto an object made for it at run time (of any size), closed.
  static BlackMarketPanel& BuildOn(UIKit& kit, eng::GameObject& object, UIManager* panels);
  // How far a run-time panel's backdrop reaches past the object's edges: past any screen.
  static constexpr float kBackdropReach = 3000;
  static std::string GetCategoryDisplayName(BlackMarketCategory category);

  bool BlocksWorldInput() const override { return true; }
  void Awake() override;
  void OnDestroy() override;

  void TryBuy(const std::shared_ptr<BlackMarketOffer>& offer);
  void ShowOfferDetail(const std::shared_ptr<BlackMarketOffer>& offer,
                       const std::shared_ptr<ItemData>& itemData, eng::RectTransform* anchor);
  void RefreshAll();

  BlackMarketCategory CurrentCategory() const { return currentCategory_; }
  const std::vector<eng::Ref<BlackMarketOfferItemUI>>& SpawnedItems() const {
    return spawnedItems_;
  }
  const std::vector<eng::Ref<eng::Button>>& TabButtons() const { return tabButtons_; }

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  void ResolveReferences();
  // Refresh and close; run at wake and again by Build once the widgets are wired.
  void BindButtons();
  void HandleRefreshClicked();
  void HandleOffersChanged() { RefreshAll(); }
  void PushNotification(const std::string& message);
  void Unsubscribe();
  void MakeTabs();
  static BlackMarketPanel& Furnish(UIKit& kit, eng::GameObject& root, UIManager* panels);

  std::vector<eng::Ref<BlackMarketOfferItemUI>> spawnedItems_;
  std::vector<eng::Ref<eng::Button>> tabButtons_;
  std::vector<BlackMarketCategory> tabCategories_;
  BlackMarketCategory currentCategory_ = BlackMarketCategory::BuildingMaterial;
  eng::Ref<BlackMarketManager> subscribedManager_;
};

}  // namespace game
