/*
 * Builds the view of one item (background, icon and level label) and keeps it in step with the
 * runtime object it shows. Bind stores the runtime and sets sprite, level text, size and rarity
 * colour; ApplyRotation then lays out the icon and label for the current turn, and Rotate repeats
 * that step after turning the runtime. The same runtime feeds the description panel, which several
 * views can share, so this view hides it just when its own item is the one described.
 */
#include "game/UI/Items/Item.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/draw/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/RarityConfig.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/UIPanel.h"

namespace game {

eng::GameObject* Item::BuildTemplate(eng::Scene& scene, eng::Transform* parent,
                                     std::shared_ptr<RarityConfig> rarity,
                                     IconResolver iconResolver) {
  eng::GameObject& root = scene.CreateUIObject("Item", parent);
  auto* rect = root.GetTransformAs<eng::RectTransform>();
  // Anchored at the grid's top-left, centred on its own position.
  rect->SetAnchors({0, 1}, {0, 1});
  rect->SetPivot({0.5f, 0.5f});

  auto& bg = root.AddComponent<eng::Image>();
  bg.SetColor(eng::Color::White());
  // A held view must let the grid under it receive the pointer.
  bg.SetRaycastTarget(false);

  eng::GameObject& icon = scene.CreateUIObject("Icon", root);
  auto* iconRect = icon.GetTransformAs<eng::RectTransform>();
  iconRect->SetAnchors({0, 0}, {1, 1});
  auto& iconImage = icon.AddComponent<eng::Image>();
  // Margins and the level strip's place are set by ApplyRotation on every bind and turn.
  iconImage.SetPreserveAspect(true);
  iconImage.SetRaycastTarget(false);

  eng::GameObject& level = scene.CreateUIObject("RequiredLevel", root);
  auto* levelRect = level.GetTransformAs<eng::RectTransform>();
  levelRect->SetAnchors({0, 0}, {1, 0});
  levelRect->SetPivot({0.5f, 0});
  auto& levelLabel = level.AddComponent<eng::TextLabel>();
  levelLabel.SetRaycastTarget(false);
  // Hidden until Bind meets a piece of equipment, the one kind of item that shows a level.
  level.SetActive(false);

  auto& item = root.AddComponent<Item>();
  item.BgImg = &bg;
  item.iconImg = &iconImage;
  item.requiredLevelText = &levelLabel;
  item.rarityConfig = std::move(rarity);
  item.iconResolver = std::move(iconResolver);
  item.ApplyRotation();
  return &root;
}

eng::RectTransform* Item::Rect() const {
  return GetGameObject().GetTransformAs<eng::RectTransform>();
}

void Item::Bind(std::shared_ptr<ItemRuntime> runtime) {
  runtime_ = std::move(runtime);
  GetTransform().SetLocalScale({1, 1, 1});
  const std::shared_ptr<ItemData> data = runtime_ ? runtime_->Data() : nullptr;
  // With no item the icon is cleared and the label hidden, but size and background colour keep
  // their last values.
  if (!data) {
    if (iconImg) iconImg->SetSprite(nullptr);
    if (requiredLevelText) requiredLevelText->GetGameObject().SetActive(false);
    ApplyRotation();
    return;
  }
  if (iconImg) iconImg->SetSprite(iconResolver ? iconResolver(*data) : nullptr);
  // The dynamic type decides whether a level is shown; the result is null for other items.
  const auto* equipment = dynamic_cast<const EquipmentData*>(data.get());
  if (requiredLevelText) {
    if (equipment != nullptr) {
      // The level comes from the buff service, so it is the effective one and may differ from the
      // item's own figure. It is read at bind time, so a later change shows after the next Bind.
      requiredLevelText->SetText(
          "Lv." + std::to_string(CollectionBuffService::GetEffectiveRequiredLevel(equipment)));
      requiredLevelText->GetGameObject().SetActive(true);
    } else {
      requiredLevelText->SetText("");
      requiredLevelText->GetGameObject().SetActive(false);
    }
  }
  // One cell is 100 units, so a 2 by 3 item is 200 by 300. The size is that of the unturned item
  // even when it is turned, because the rotation itself swaps the sides.
  if (eng::RectTransform* rect = Rect()) {
    rect->SetSizeDelta(
        {static_cast<float>(data->width) * 100.f, static_cast<float>(data->height) * 100.f});
  }
  ApplyRotation();
  // Without a rarity configuration the background keeps the colour it had.
  if (rarityConfig && BgImg) BgImg->SetColor(rarityConfig->GetColor(data->rarity));
}

void Item::Set(const std::shared_ptr<ItemData>& data) {
  // A new runtime is made for each call, so turning this view doesn't turn an item held elsewhere.
  Bind(std::make_shared<ItemRuntime>(data, 1));
}

void Item::Rotate() {
  if (!runtime_) return;
  // The turn is stored in the shared runtime, so other holders of it see it too; the view is then
  // laid out from that state.
  runtime_->Rotate();
  ApplyRotation();
}

void Item::ApplyRotation() {
  const bool turned = rotated();
  GetTransform().SetLocalEulerZ(turned ? 90.f : 0.f);
  const std::shared_ptr<ItemData> data = itemData();
  const bool levelled = dynamic_cast<const EquipmentData*>(data.get()) != nullptr;
  const bool singleCell = data && data->width == 1 && data->height == 1;
  // A one-cell piece of equipment has less room for icon and label, so it uses a layout of its
  // own.
  const LevelLayout& layout = levelled && singleCell ? singleCellLevelLayout : levelLayout;
  // Turned a quarter counter-clockwise, the view's left edge is the footprint's bottom: the
  // icon's margins and the label go with it, and the label turns back upright.
  if (iconImg) {
    eng::RectTransform* icon = iconImg->GetRectTransform();
    if (turned) {
      // Local left is now the bottom on screen and local right the top, so the bottom and top
      // margins move to x and the side margins to y. The maximum offsets are negative because they
      // run inwards from the upper right corner.
      icon->SetOffsetMin({layout.iconBottom, layout.iconSide});
      icon->SetOffsetMax({-layout.iconTop, -layout.iconSide});
    } else {
      icon->SetOffsetMin({layout.iconSide, layout.iconBottom});
      icon->SetOffsetMax({-layout.iconSide, -layout.iconTop});
    }
  }
  if (!requiredLevelText) return;
  eng::RectTransform* level = requiredLevelText->GetRectTransform();
  if (turned) {
    // The label hangs from the middle of the local left edge, which is the centre of the bottom
    // edge on screen.
    level->SetAnchors({0, 0.5f}, {0, 0.5f});
    level->SetAnchoredPosition({layout.bottom, 0});
    // The turned item is as wide on screen as its data is high: for a 1 by 3 item and an inset of
    // 10, the label is 300 - 10 = 290 wide.
    level->SetSizeDelta({static_cast<float>(data->height) * 100.f - layout.inset, layout.height});
  } else {
    level->SetAnchors({0, 0}, {1, 0});
    level->SetAnchoredPosition({0, layout.bottom});
    // Here the anchors stretch with the item, so a negative width delta means the item's width
    // less the inset.
    level->SetSizeDelta({-layout.inset, layout.height});
  }
  // Cancels the view's own 90 degrees, leaving the text upright.
  requiredLevelText->GetTransform().SetLocalEulerZ(turned ? -90.f : 0.f);
  // The style is set on each pass because a view bound to another item may switch between the two
  // layouts.
  requiredLevelText->SetFontSize(layout.fontSize);
  requiredLevelText->SetAlignment(layout.alignment);
  requiredLevelText->SetBold(layout.bold);
}

void Item::ToggleDescPanel() {
  if (!runtime_ || !runtime_->Data() || !itemDescPanel) return;
  // Looked up on first use, when the view has a place in the hierarchy, and kept for later calls.
  if (!ownerCanvas) ownerCanvas = GetGameObject().GetComponentInParent<eng::Canvas>();
  if (!ownerCanvas) return;
  // A second call for the same item closes the panel; if it describes another item, it goes on to
  // show this one.
  if (itemDescPanel->IsShowing(this)) {
    itemDescPanel->Hide();
    return;
  }
  eng::Transform* host = nullptr;
  eng::GameObject* parent = GetGameObject().ParentObject();
  if (parent != nullptr) {
    // The nearest enclosing UIPanel, inactive ones included, hosts the description; failing that
    // the direct parent does, and with no parent the host is null.
    if (UIPanel* panel = parent->GetComponentInParent<UIPanel>(true)) {
      host = &panel->GetTransform();
    } else {
      host = &parent->GetTransform();
    }
  }
  itemDescPanel->Show(this, runtime_, Rect(), ownerCanvas.Get(), host);
}

void Item::HideDescPanel() {
  // The panel may be describing another item by now, and that description must stay open.
  if (itemDescPanel && itemDescPanel->IsShowing(this)) itemDescPanel->Hide();
}

void Item::SetDescPanel(ItemDescPanel* panel) { itemDescPanel = panel; }

void Item::HideBg() {
  // Disables the image component, not the object, so the icon and label beneath the same root stay
  // visible.
  if (BgImg) BgImg->SetEnabled(false);
}

void Item::ShowBg() {
  if (BgImg) BgImg->SetEnabled(true);
}

}  // namespace game
