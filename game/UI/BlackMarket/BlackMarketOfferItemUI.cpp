/*
 * Builds one offer row in code and fills it with an offer and its item. Make lays out the fixed
 * parts and leaves the icon holder empty; Bind then stores the owner, offer and item, rebuilds the
 * icon, writes the texts and wires the two buttons last. Taps read the stored members when they
 * happen and are passed to the owning panel, which does the buying and shows the card. The row
 * keeps no stock or price of its own, so a change in the offer shows only after another Bind.
 */
#include "game/UI/BlackMarket/BlackMarketOfferItemUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/io/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/ItemIconGlyph.h"
#include "game/UI/UIKit.h"

namespace game {

namespace {

constexpr float kIconSide = 120;

// Labels ignore raycasts, so a tap on a text reaches the row's button instead of stopping at the
// label.
eng::TextLabel& RowLabel(UIKit& kit, eng::GameObject& row, const char* name, eng::Vector2 offset,
                         eng::Vector2 size, eng::TextAnchor alignment, UITheme::TextRole role) {
  eng::TextLabel& label = kit.Label(row, name, "", role);
  UIKit::PlaceTopLeft(label.GetGameObject(), offset, size);
  label.SetAlignment(alignment);
  label.SetRaycastTarget(false);
  return label;
}

}  // namespace

// The row is not usable until Bind runs: here the icon holder is empty, the texts are blank apart
// from the stock caption, and no click listener exists.
BlackMarketOfferItemUI& BlackMarketOfferItemUI::Make(UIKit& kit, eng::GameObject& parent,
                                                     float width) {
  const UITheme& theme = kit.Theme();
  eng::Scene& scene = parent.GetScene();
  eng::GameObject& row = scene.CreateUIObject("BlackMarketOfferItem", parent);
  eng::Image& background = kit.Panel(row, "Background", UIKit::PanelStyle::Slot);
  UIKit::Stretch(background.GetGameObject());
  background.SetRaycastTarget(true);
  auto& button = row.AddComponent<eng::Button>();
  button.SetTargetGraphic(&background);
  auto& item = row.AddComponent<BlackMarketOfferItemUI>();
  item.kit = &kit;
  item.rowButton = &button;

  const float pad = 15;
  eng::GameObject& icon = scene.CreateUIObject("Icon", row);
  UIKit::PlaceTopLeft(icon, {pad, pad}, {kIconSide, kIconSide});
  const float textLeft = pad + kIconSide + theme.spacing;
  const float priceWidth = 230;
  const float levelWidth = 150;
  // The name gets what the fixed columns leave. For a width of 960 and a spacing of 20, textLeft
  // is 155 and the name is 960 - 155 - 230 - 150 - 30 = 395 wide. The row must be wider than 545
  // plus the spacing for this to stay positive.
  const float nameWidth = width - textLeft - priceWidth - levelWidth - 2 * pad;
  item.nameText = &RowLabel(kit, row, "Name", {textLeft, 0}, {nameWidth, 96},
                            eng::TextAnchor::MiddleLeft, UITheme::TextRole::Body);
  // The stock label holds the bare count; its caption is a label of its own.
  const float captionWidth = 2 * theme.FontSize(UITheme::TextRole::Small) + theme.spacing / 2;
  RowLabel(kit, row, "StockCaption", {textLeft, 84}, {captionWidth, 56}, eng::TextAnchor::UpperLeft,
           UITheme::TextRole::Small)
      .SetText("库存");
  item.stockText =
      &RowLabel(kit, row, "Stock", {textLeft + captionWidth, 84}, {nameWidth - captionWidth, 56},
                eng::TextAnchor::UpperLeft, UITheme::TextRole::Small);
  item.stockText->SetColor(theme.palette.mutedText);
  item.requiredLevelText =
      &RowLabel(kit, row, "RequiredLevel", {textLeft + nameWidth, 0}, {levelWidth, kHeight},
                eng::TextAnchor::MiddleRight, UITheme::TextRole::Small);
  item.requiredLevelText->SetColor(theme.palette.mutedText);
  eng::Image& coin = kit.Icon(row, "Coin", "🪙", 48, "金", theme.palette.warning);
  // The coin covers 12 to 60 of the price column and the price text starts at 64, so they never
  // overlap. Its top is (150 - 48) / 2 = 51, which centres it in the row.
  UIKit::PlaceTopLeft(coin.GetGameObject(), {width - pad - priceWidth + 12, (kHeight - 48) / 2},
                      {48, 48});
  item.priceText =
      &RowLabel(kit, row, "Price", {width - pad - priceWidth + 64, 0}, {priceWidth - 64, kHeight},
                eng::TextAnchor::MiddleRight, UITheme::TextRole::Body);
  item.priceText->SetColor(theme.palette.warning);
  return item;
}

// Fits by the tighter side. A 120 x 120 area with padding 16 leaves 88 x 88: a 2 x 1 item becomes
// 88 x 44, a 1 x 2 item 44 x 88 and a square one 88 x 88.
eng::Vector2 BlackMarketOfferItemUI::FitIcon(eng::Vector2 area, float padding, int gridWidth,
                                             int gridHeight) {
  const float width = std::max(0.0f, area.x - 2 * padding);
  const float height = std::max(0.0f, area.y - 2 * padding);
  if (width <= 0 || height <= 0) return {0, 0};
  // Raising both grid sides to at least 1 keeps a zero height from dividing by zero and a zero
  // width from giving an aspect of 0.
  const float aspect =
      static_cast<float>(std::max(1, gridWidth)) / static_cast<float>(std::max(1, gridHeight));
  if (aspect >= width / height) return {width, width / aspect};
  return {height * aspect, height};
}

// A null item gives an empty name, which Bind relies on when it is handed no item.
std::string BlackMarketOfferItemUI::RowName(const ItemData* data, const std::string& table) {
  if (!data) return {};
  if (!eng::Text::IsBlank(data->itemNameKey)) {
    std::string text = eng::Localization::Get(table, data->itemNameKey);
    if (!text.empty()) return text;
  }
  return data->name;
}

// Old listeners are cleared first, because the row button outlives a Bind and would otherwise buy
// once per earlier Bind on a single tap. The clearing takes every click listener on these buttons,
// so other code must not add its own to them.
void BlackMarketOfferItemUI::WireButtons() {
  if (rowButton) {
    rowButton->RemoveAllClickListeners();
    rowButton->AddClickListener([this] {
      UIAudio::PlayClick();
      // The panel rebuilds its list after a purchase, which discards this row while its handler is
      // still running. That works because the panel destroys rows deferred.
      if (owner_) owner_->TryBuy(offer_);
    });
  }
  if (iconButton) {
    iconButton->RemoveAllClickListeners();
    iconButton->AddClickListener([this] {
      UIAudio::PlayClick();
      if (!owner_) return;
      // The card is anchored to the icon image, or to the whole row when there is no image.
      eng::Image* anchor = iconImage_.Get();
      auto* rect = anchor ? anchor->GetGameObject().GetTransformAs<eng::RectTransform>()
                          : GetGameObject().GetTransformAs<eng::RectTransform>();
      owner_->ShowOfferDetail(offer_, itemData_, rect);
    });
  }
}

// Leaves the icon at the size the kit gave it when the option is off or the image, background or
// item is missing.
void BlackMarketOfferItemUI::ApplyIconImageAspect() {
  if (!useItemGridAspectForIcon || !iconImage_ || !iconBackGroup || !itemData_) return;
  // The background fills the icon root, whose size is the area.
  const eng::Transform* parent = iconBackGroup->GetGameObject().GetTransform().Parent();
  const auto* area = parent ? dynamic_cast<const eng::RectTransform*>(parent) : nullptr;
  if (!area) return;
  // The 12 is the margin the icon was created with (120 - 24 = 96 wide), and iconPadding comes on
  // top. With the default 4 that is 16 per side, leaving 88 of 120.
  const eng::Vector2 size =
      FitIcon(area->SizeDelta(), iconPadding + 12, itemData_->width, itemData_->height);
  UIKit::PlaceCentered(iconImage_->GetGameObject(), {0, 0}, size);
}

// Can be called again on the same row: the icon is replaced and every text rewritten. A null offer
// empties price and stock and disables the row; a null item empties the name and hides the level.
void BlackMarketOfferItemUI::Bind(BlackMarketPanel* owner, std::shared_ptr<BlackMarketOffer> offer,
                                  std::shared_ptr<ItemData> data) {
  owner_ = owner;
  offer_ = std::move(offer);
  itemData_ = std::move(data);
  eng::GameObject* icon = GetGameObject().FindChild("Icon");
  if (kit && icon) {
    // The background takes the rarity colour; the icon (or a lettered tile) sits inside.
    const std::vector<eng::Transform*> old = icon->GetTransform().Children();
    // Runs over a copy, since destroying a child changes the live list. The old background goes at
    // once, so it never sits beside the new one under the same holder.
    for (eng::Transform* child : old) {
      GetScene().DestroyImmediate(child->GetGameObject());
    }
    const std::optional<Rarity> rarity =
        itemData_ ? std::optional<Rarity>(itemData_->rarity) : std::nullopt;
    eng::Image& back = kit->Slot(*icon, "IconBack", rarity);
    UIKit::Stretch(back.GetGameObject());
    // The background takes the taps on the icon, so they open the card instead of buying through
    // the row button behind it.
    back.SetRaycastTarget(true);
    iconBackGroup = &back;
    auto& button = back.GetGameObject().GetOrAddComponent<eng::Button>();
    button.SetTargetGraphic(&back);
    iconButton = &button;
    const std::string name = RowName(itemData_.get(), itemLocalizationTable);
    eng::Image& image = kit->Icon(
        back.GetGameObject(), "IconImage",
        itemData_ ? ItemIconGlyph::Of(*itemData_) : std::string_view{}, kIconSide - 24, name,
        itemData_ ? kit->Theme().RarityColor(itemData_->rarity) : kit->Theme().palette.accent);
    image.SetRaycastTarget(false);
    iconImage_ = &image;
    // Needs iconBackGroup and iconImage_ set just above; earlier it would return without resizing.
    ApplyIconImageAspect();
  }
  if (nameText) nameText->SetText(RowName(itemData_.get(), itemLocalizationTable));
  if (requiredLevelText) {
    // The cast gives null for a missing item as well as for one that is not equipment, so both
    // hide the level label.
    const auto* equipment = dynamic_cast<const EquipmentData*>(itemData_.get());
    requiredLevelText->GetGameObject().SetActive(equipment != nullptr);
    requiredLevelText->SetText(
        equipment
            ? requiredLevelPrefix +
                  eng::Text::ToText(CollectionBuffService::GetEffectiveRequiredLevel(equipment))
            : std::string());
  }
  if (priceText) priceText->SetText(offer_ ? eng::Text::ToText(offer_->priceGold) : std::string());
  if (stockText) {
    stockText->SetText(offer_ ? eng::Text::ToText(offer_->count) : std::string());
  }
  // Only the sold-out flag disables the row. Whether the player can pay is not checked here; a
  // refused purchase comes back from the market manager as a reason to show.
  const bool canBuy = offer_ && !offer_->soldOut;
  if (rowButton) {
    if (kit) {
      kit->SetButtonEnabled(*rowButton, canBuy);
    } else {
      rowButton->SetInteractable(canBuy);
    }
  }
  // Comes after the icon is rebuilt, because iconButton now points to a new button that has no
  // listener yet.
  WireButtons();
}

void BlackMarketOfferItemUI::OnDestroy() {
  if (rowButton) rowButton->RemoveAllClickListeners();
  if (iconButton) iconButton->RemoveAllClickListeners();
}

}  // namespace game
