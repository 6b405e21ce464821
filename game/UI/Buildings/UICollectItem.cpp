/*
 * Fills, empties and answers clicks for one slot. Bind stores the item and its handler, has
 * RebuildIcon replace the icon, then tints it and shows or hides the mask. Clear drops all three
 * and hides the slot, and OnPointerClick hands the stored item to the stored handler.
 */
#include "game/UI/Buildings/UICollectItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Buildings/BuildingTexts.h"
#include "game/UI/Buildings/ItemIconGlyph.h"
#include "game/UI/UIKit.h"

namespace game {

eng::Image* UICollectItem::IconImage() const { return iconImage_.Get(); }

void UICollectItem::RebuildIcon(const ItemData* item) {
  // The old icon goes at once, before the early return, so a null item leaves the slot without
  // one.
  if (iconImage_) GetScene().DestroyImmediate(iconImage_->GetGameObject());
  iconImage_.Reset();
  if (!item || !kit || !iconRoot) return;
  eng::Image& image = kit->Icon(*iconRoot, "IconImage", ItemIconGlyph::Of(*item), iconSize,
                                BuildingTexts::LocalizeItemName(item, "Items"),
                                kit->Theme().RarityColor(item->rarity));
  UIKit::PlaceCentered(image.GetGameObject(), {0, 0}, {iconSize, iconSize});
  iconImage_ = eng::Ref<eng::Image>(&image);
}

void UICollectItem::Bind(const std::shared_ptr<BuildingMaterialItemData>& item, bool isCollected,
                         ClickHandler handler) {
  boundItem_ = item;
  onClick_ = std::move(handler);
  RebuildIcon(item.get());
  if (iconImage_) iconImage_->SetColor(isCollected ? collectedColor : uncollectedColor);
  if (lockMask) {
    lockMask->SetActive(!isCollected);
    // The icon was just rebuilt, so the mask is moved to the last sibling to draw over it.
    lockMask->GetTransform().SetAsLastSibling();
  }
  GetGameObject().SetActive(true);
}

void UICollectItem::Clear() {
  boundItem_.reset();
  onClick_ = nullptr;
  RebuildIcon(nullptr);
  if (lockMask) lockMask->SetActive(false);
  GetGameObject().SetActive(false);
}

void UICollectItem::OnPointerClick(const eng::PointerEventData& data) {
  (void)data;
  if (boundItem_ && onClick_) onClick_(boundItem_);
}

}  // namespace game
