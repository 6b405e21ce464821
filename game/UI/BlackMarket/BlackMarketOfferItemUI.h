#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/BlackMarket/BlackMarketOffer.h"
#include "game/Items/ItemData.h"

namespace eng {
class Button;
class GameObject;
class Image;
class TextLabel;
}  // namespace eng

namespace game {

class BlackMarketPanel;
class UIKit;

// One offer row of the black market: the item's icon on its rarity colour, its name, the
// required level of equipment, the price in gold and the units left. A tap on the row buys one
// unit (no confirmation); a tap on the icon shows the read-only item card. A sold-out row stays
// listed and cannot be pressed.
class BlackMarketOfferItemUI : public eng::Component {
 public:
  eng::Ref<eng::Button> rowButton;
  eng::Ref<eng::Button> iconButton;
  eng::Ref<eng::Image> iconBackGroup;
  eng::Ref<eng::TextLabel> nameText;
  eng::Ref<eng::TextLabel> requiredLevelText;
  eng::Ref<eng::TextLabel> priceText;
  eng::Ref<eng::TextLabel> stockText;
  bool useItemGridAspectForIcon = true;
  float iconPadding = 4;
  std::string itemLocalizationTable = "Items";
  std::string requiredLevelPrefix = "Lv.";
  UIKit* kit = nullptr;

  // A row under `parent`, `width` wide, wired to buy and show through `owner`.
  static BlackMarketOfferItemUI& Make(UIKit& kit, eng::GameObject& parent, float width);
  static constexpr float kHeight = 150;

  void Bind(BlackMarketPanel* owner, std::shared_ptr<BlackMarketOffer> offer,
            std::shared_ptr<ItemData> data);
  void OnDestroy() override;

  const std::shared_ptr<BlackMarketOffer>& Offer() const { return offer_; }
  eng::Image* IconImage() const { return iconImage_.Get(); }

  // The icon's size inside a background of `area` less `padding` per side, keeping the item's
  // grid aspect (width x height cells, each at least 1); zero when nothing is left.
  static eng::Vector2 FitIcon(eng::Vector2 area, float padding, int gridWidth, int gridHeight);
  // Any non-empty table text wins; only a blank key or an empty entry falls back to the asset name.
  static std::string RowName(const ItemData* data, const std::string& table);

 private:
  void WireButtons();
  void ApplyIconImageAspect();

  eng::Ref<BlackMarketPanel> owner_;
  std::shared_ptr<BlackMarketOffer> offer_;
  std::shared_ptr<ItemData> itemData_;
  eng::Ref<eng::Image> iconImage_;
};

}  // namespace game
