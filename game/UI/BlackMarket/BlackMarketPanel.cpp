/*
 * Builds the black market screen in code and keeps its list in step with the market manager. Both
 * build entry points end in Furnish, which lays out the card, makes the tabs and leaves the screen
 * inactive. Opening readies the offers, subscribes to their changes and draws; closing or
 * destroying unsubscribes. Tab taps, purchases and paid refreshes all end in RefreshAll, which
 * throws away the rows and makes new ones for currentCategory_, so rows hold no state worth
 * keeping.
 */
#include "game/UI/BlackMarket/BlackMarketPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Items/ItemRuntime.h"
#include "game/UI/BlackMarket/BlackMarketOfferItemUI.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"

namespace game {

namespace {

constexpr float kCardWidth = 1016;
constexpr float kCardHeight = 1640;

}  // namespace

// A value outside the four cases is shown as its number instead of an empty tab.
std::string BlackMarketPanel::GetCategoryDisplayName(BlackMarketCategory category) {
  switch (category) {
    case BlackMarketCategory::BuildingMaterial:
      return "建筑物品";
    case BlackMarketCategory::Equipment:
      return "武器装备";
    case BlackMarketCategory::UpgradeStone:
      return "升级石";
    case BlackMarketCategory::Consumable:
      return "消耗品";
  }
  return eng::Text::ToText(static_cast<int32_t>(category));
}

// Makes its own full-screen root whose image dims what lies behind; BuildOn instead takes an
// existing object and needs a separate backdrop for that.
BlackMarketPanel& BlackMarketPanel::Build(UIKit& kit, eng::GameObject& parent, UIManager* panels) {
  eng::GameObject& root = parent.GetScene().CreateUIObject("BlackMarketPanel", parent);
  UIKit::Stretch(root);
  auto& dim = root.AddComponent<eng::Image>();
  dim.SetColor({0, 0, 0, 0.55f});
  return Furnish(kit, root, panels);
}

BlackMarketPanel& BlackMarketPanel::BuildOn(UIKit& kit, eng::GameObject& object,
                                            UIManager* panels) {
  // The object's own image stays a clear box behind the card; the backdrop reaches past every
  // edge of the screen, so it dims and catches taps as the full-screen root does.
  if (auto* own = object.GetComponent<eng::Image>()) own->SetColor({0, 0, 0, 0});
  eng::GameObject& backdrop = object.GetScene().CreateUIObject("Backdrop", object);
  UIKit::Stretch(backdrop, -kBackdropReach);
  backdrop.AddComponent<eng::Image>().SetColor({0, 0, 0, 0.55f});
  return Furnish(kit, object, panels);
}

// The component is added before its parts exist, so an Awake run at that moment finds no buttons
// to bind. That is why MakeTabs and BindButtons are called again at the end, once kit, tabRoot and
// the buttons are set.
BlackMarketPanel& BlackMarketPanel::Furnish(UIKit& kit, eng::GameObject& root, UIManager* panels) {
  const UITheme& theme = kit.Theme();
  eng::Scene& scene = root.GetScene();
  eng::Image& card = kit.Panel(root, "Card");
  UIKit::PlaceCentered(card.GetGameObject(), {0, 0}, {kCardWidth, kCardHeight});
  eng::GameObject& c = card.GetGameObject();
  const float pad = theme.padding;
  const float touch = theme.minTouchTarget;
  const float closeWidth = 2 * touch;  // fits "关闭" at the button size
  const float inner = kCardWidth - 2 * pad;

  auto& panel = root.AddComponent<BlackMarketPanel>(panels);
  panel.kit = &kit;
  panel.layer = UILayer::Popup;

  auto& titleLabel = kit.Label(c, "Title", panel.title, UITheme::TextRole::Title);
  // The title takes what refresh and close leave. With padding 40, spacing 20 and a touch size of
  // 100, inner is 936 and the title 936 - 200 - 300 - 40 = 396 wide. It ends at 436, and refresh
  // starts 20 further on at 456.
  UIKit::PlaceTopLeft(titleLabel.GetGameObject(), {pad, pad},
                      {inner - closeWidth - 300 - 2 * theme.spacing, touch});
  titleLabel.SetAlignment(eng::TextAnchor::MiddleLeft);
  panel.titleText = &titleLabel;
  auto& close = kit.Button(c, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(close.GetGameObject(), {kCardWidth - pad - closeWidth, pad},
                      {closeWidth, touch});
  panel.closeButton = &close;
  auto& refresh = kit.Button(c, "RefreshButton", panel.refreshPrefix + "0");
  UIKit::PlaceTopLeft(refresh.GetGameObject(),
                      {kCardWidth - pad - closeWidth - theme.spacing - 300, pad}, {300, touch});
  panel.refreshButton = &refresh;
  panel.refreshButtonText = refresh.GetGameObject().GetComponentInChildren<eng::TextLabel>(true);

  eng::GameObject& tabs = scene.CreateUIObject("Tabs", c);
  UIKit::PlaceTopLeft(tabs, {pad, pad + touch + theme.spacing}, {inner, touch});
  panel.tabRoot = &tabs;
  eng::GameObject& offers = scene.CreateUIObject("Offers", c);
  // Skips the header and the tab strip. With the same sizes the list starts at 40 + 2 * 120 = 280
  // and is 1640 - 280 - 40 = 1320 high.
  const float offersTop = pad + 2 * (touch + theme.spacing);
  UIKit::PlaceTopLeft(offers, {pad, offersTop}, {inner, kCardHeight - offersTop - pad});
  panel.offerRoot = &offers;

  panel.MakeTabs();
  panel.BindButtons();
  root.SetActive(false);
  return panel;
}

// Makes the tabs once; later calls, such as the one on each open, return as soon as tabs exist.
// Needs tabRoot and kit.
void BlackMarketPanel::MakeTabs() {
  if (!tabRoot || !tabButtons_.empty() || !kit) return;
  const UITheme& theme = kit->Theme();
  auto* rect = tabRoot->GetTransformAs<eng::RectTransform>();
  const float count = static_cast<float>(kBlackMarketCategories.size());
  // Splits the strip evenly after taking out the gaps: 936 wide with four tabs and a spacing of 20
  // gives (936 - 60) / 4 = 219 each.
  const float width = (rect->SizeDelta().x - theme.spacing * (count - 1)) / count;
  float x = 0;
  for (BlackMarketCategory category : kBlackMarketCategories) {
    auto& tab = kit->Button(*tabRoot, "Tab" + eng::Text::ToText(static_cast<int32_t>(category)),
                            GetCategoryDisplayName(category), UIKit::ButtonStyle::Secondary);
    UIKit::PlaceTopLeft(tab.GetGameObject(), {x, 0}, {width, rect->SizeDelta().y});
    x += width + theme.spacing;
    tab.RemoveAllClickListeners();
    tab.AddClickListener([this, category] {
      UIAudio::PlayClick();
      currentCategory_ = category;
      RefreshAll();
    });
    // The two lists grow together, because RefreshAll pairs a button with its category by index.
    tabButtons_.push_back(&tab);
    tabCategories_.push_back(category);
  }
}

void BlackMarketPanel::Awake() {
  RegisterSelf();
  ResolveReferences();
  BindButtons();
}

// Clears before adding, since it runs from both Awake and Furnish; a doubled refresh listener
// would try to refresh twice on one tap.
void BlackMarketPanel::BindButtons() {
  if (refreshButton) {
    refreshButton->RemoveAllClickListeners();
    refreshButton->AddClickListener([this] { HandleRefreshClicked(); });
  }
  if (closeButton) {
    closeButton->RemoveAllClickListeners();
    closeButton->AddClickListener([this] { Close(); });
  }
}

// Fills only what is still empty, so references assigned from outside are kept. It is tried again
// on each open and each detail request, because the description panel may be registered later than
// this screen.
void BlackMarketPanel::ResolveReferences() {
  if (!ownerCanvas) ownerCanvas = GetGameObject().GetComponentInParent<eng::Canvas>(true);
  if (!itemDescPanel) {
    if (UIManager* ui = Panels()) {
      ItemDescPanel* found = nullptr;
      if (ui->Registry().TryGet(found)) itemDescPanel = found;
    }
  }
}

void BlackMarketPanel::OnOpen(const PanelContext& context) {
  SlideAnimatedPanel::OnOpen(context);
  ResolveReferences();
  MakeTabs();
  if (BlackMarketManager* manager = marketManager.Get()) {
    // The offers are made ready before subscribing, and the RefreshAll at the end draws the
    // result.
    manager->EnsureOffers();
    manager->MarkAutoRefreshViewed();
    // Drops an earlier subscription first, so opening again without a close does not leave the
    // handler attached twice.
    Unsubscribe();
    manager->OffersChanged.Add(this, &BlackMarketPanel::HandleOffersChanged);
    subscribedManager_ = manager;
  }
  RefreshAll();
}

// Works on the manager that was actually subscribed to, not on marketManager, which may have been
// reassigned since. Calling it with no subscription does nothing, so OnClose and OnDestroy can
// both use it.
void BlackMarketPanel::Unsubscribe() {
  if (subscribedManager_) {
    subscribedManager_->OffersChanged.Remove(this, &BlackMarketPanel::HandleOffersChanged);
  }
  subscribedManager_.Reset();
}

void BlackMarketPanel::OnClose() {
  SlideAnimatedPanel::OnClose();
  Unsubscribe();
}

void BlackMarketPanel::OnDestroy() {
  Unsubscribe();
  if (refreshButton) refreshButton->RemoveAllClickListeners();
  if (closeButton) closeButton->RemoveAllClickListeners();
  SlideAnimatedPanel::OnDestroy();
  // The registry must not keep a destroyed screen.
  UnregisterSelf();
}

// A blank message is dropped, so a failure without a reason shows nothing. Without a notification
// panel the text goes to the log.
void BlackMarketPanel::PushNotification(const std::string& message) {
  if (eng::Text::IsBlank(message)) return;
  if (NotificationPanel* toasts = notificationPanel.Get()) {
    toasts->ShowMessage(message);
  } else {
    eng::Log::Warning("[BlackMarketPanel] " + message);
  }
}

// Takes a reference to the tapped row's own pointer, so it is good only while that row exists;
// RefreshAll's deferred destruction keeps it alive during the tap.
void BlackMarketPanel::TryBuy(const std::shared_ptr<BlackMarketOffer>& offer) {
  BlackMarketManager* manager = marketManager.Get();
  if (!manager) {
    PushNotification("黑市服务不存在。");
    return;
  }
  std::string reason;
  // The call is evaluated before either text is chosen, so reason is already filled when it is
  // read. The list is redrawn on failure too.
  PushNotification(manager->TryBuy(offer, reason) ? "购买成功。" : reason);
  RefreshAll();
}

// Follows the same path as a purchase. The redraw also updates the cost on the button, which may
// differ after a refresh.
void BlackMarketPanel::HandleRefreshClicked() {
  UIAudio::PlayClick();
  BlackMarketManager* manager = marketManager.Get();
  if (!manager) {
    PushNotification("黑市服务不存在。");
    return;
  }
  std::string reason;
  PushNotification(manager->TryRefresh(reason) ? "黑市商品已刷新。" : reason);
  RefreshAll();
}

void BlackMarketPanel::ShowOfferDetail(const std::shared_ptr<BlackMarketOffer>& offer,
                                       const std::shared_ptr<ItemData>& itemData,
                                       eng::RectTransform* anchor) {
  if (!offer || !itemData || !anchor) return;
  ResolveReferences();
  if (!itemDescPanel || !ownerCanvas) return;
  std::shared_ptr<ItemRuntime> item;
  if (InventoryManager* inventory = inventoryManager.Get()) {
    item = inventory->CreateRuntimeFromDefinition(itemData, false);
  }
  // Without an inventory, or when it returns nothing, a plain runtime item is made so the card can
  // still be shown.
  if (!item) item = std::make_shared<ItemRuntime>(itemData, 1);
  // A sold-out offer with 0 left is shown as 1; an offer with 3 left is shown as 3.
  item->SetCount(std::max(1, offer->count));
  itemDescPanel->ShowReadOnly(item, anchor, ownerCanvas.Get(), &GetGameObject().GetTransform());
}

// Redraws the refresh cost, the tab highlight and the rows from the manager's current state. It
// makes no purchase or refresh itself, so it can follow any change.
void BlackMarketPanel::RefreshAll() {
  BlackMarketManager* manager = marketManager.Get();
  if (refreshButtonText) {
    refreshButtonText->SetText(refreshPrefix +
                               eng::Text::ToText(manager ? manager->RefreshCostGold() : 0));
  }
  for (size_t i = 0; i < tabButtons_.size(); ++i) {
    if (!tabButtons_[i]) continue;
    UIKit::SetTabSelected(*tabButtons_[i], tabCategories_[i] == currentCategory_);
  }
  for (const auto& row : spawnedItems_) {
    // Deferred: a row may be the one whose tap is being handled.
    if (row) GetScene().Destroy(row->GetGameObject());
  }
  spawnedItems_.clear();
  // Checked only after the old rows are gone, so without a manager the list ends up empty and the
  // button shows a cost of 0.
  if (!manager || !offerRoot || !kit) return;
  const float width = offerRoot->GetTransformAs<eng::RectTransform>()->SizeDelta().x;
  float y = 0;
  for (const auto& offer : manager->GetOffersByCategory(currentCategory_)) {
    std::shared_ptr<ItemData> item;
    // An offer whose item cannot be found gets no row and leaves no gap, because y moves on only
    // after a row is made.
    if (!manager->TryGetItem(offer.get(), item)) continue;
    BlackMarketOfferItemUI& row = BlackMarketOfferItemUI::Make(*kit, *offerRoot, width);
    UIKit::PlaceTopLeft(row.GetGameObject(), {0, y}, {width, BlackMarketOfferItemUI::kHeight});
    // With a spacing of 20 the rows start at 0, 160, 320 and so on: 150 of height plus a gap of
    // 10.
    y += BlackMarketOfferItemUI::kHeight + kit->Theme().spacing / 2;
    row.Bind(this, offer, item);
    spawnedItems_.push_back(&row);
  }
}

}  // namespace game
