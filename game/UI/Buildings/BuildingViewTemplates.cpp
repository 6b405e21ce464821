/*
 * Builds the base scene's buildings as world objects in a two-column grid, one for each catalogue
 * entry that has a definition. A building is a root with a tap collider, a world-space canvas card
 * holding the texts, and two sprite children for the level picture and the upgrade button. Sizes
 * are worked out in reference pixels and turned into world units by kWorldPerPixel. The root stays
 * inactive until the view has its services and widgets, because enabling makes it subscribe and
 * draw.
 */
#include "game/UI/Buildings/BuildingViewTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/IconCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Buildings/BuildingCatalogSO.h"
#include "game/Buildings/BuildingDefinitionSO.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Common/DrawOrder.h"
#include "game/Inventory/InventoryManager.h"
#include "game/UI/Buildings/BuildingUpgradeClickTarget.h"
#include "game/UI/Buildings/BuildingView.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"

namespace game {

namespace {

constexpr int kCardOrder = DrawOrder::kBuildingCard;
constexpr int kSpriteOrder = DrawOrder::kBuildingSprite;

eng::TextLabel& CardLabel(UIKit& kit, eng::GameObject& card, const char* name, eng::Vector2 offset,
                          eng::Vector2 size, UITheme::TextRole role) {
  eng::TextLabel& label = kit.Label(card, name, "", role);
  UIKit::PlaceTopLeft(label.GetGameObject(), offset, size);
  label.SetAlignment(eng::TextAnchor::UpperLeft);
  label.SetRichText(true);
  // Labels must not catch the pointer: a tap over a UI element counts as a UI tap, and the
  // building would ignore it.
  label.SetRaycastTarget(false);
  return label;
}

}  // namespace

eng::Vector2 BuildingViewTemplates::CellCenter(int column, int row) {
  // 1080 x 1920 reference: two columns of 500 with 26 at the sides and between; rows with 24
  // between, below the band of the gold display.
  const float x = 26 + column * (kCardWidth + 28) + kCardWidth / 2;
  const float yFromTop = kTopBand + row * (kCardHeight + 24) + kCardHeight / 2;
  // Moves the origin to the middle of the reference screen and flips y, as pixels count downwards
  // and world units upwards. With cards 500 wide, the column centres 276 and 804 end up 264 pixels
  // left and right of the middle.
  return {(x - 540) * kWorldPerPixel, (960 - yFromTop) * kWorldPerPixel};
}

BuildingView& BuildingViewTemplates::MakeBuilding(
    eng::Scene& scene, UIKit& kit, const Services& services,
    const std::shared_ptr<BuildingDefinitionSO>& definition, ItemSubType collectibleSubType,
    eng::Vector2 worldCenter) {
  const UITheme& theme = kit.Theme();
  const std::string id = definition ? definition->buildingId : std::string();
  eng::GameObject& root = scene.CreateObject("Building_" + id);
  root.SetActive(false);  // wired first, enabled last
  root.GetTransform().SetPosition({worldCenter.x, worldCenter.y, 0});
  auto& collider = root.AddComponent<eng::BoxCollider2D>();
  collider.SetSize({kCardWidth * kWorldPerPixel, kCardHeight * kWorldPerPixel});

  // The card: a world-space canvas with one canvas unit per reference pixel.
  eng::GameObject& cardObject = scene.CreateUIObject("Card", &root.GetTransform());
  auto& canvas = cardObject.AddComponent<eng::Canvas>();
  canvas.SetRenderMode(eng::RenderMode::WorldSpace);
  canvas.SetSortingOrder(kCardOrder);
  auto* rect = cardObject.GetTransformAs<eng::RectTransform>();
  rect->SetSizeDelta({kCardWidth, kCardHeight});
  // Lets the card's children be laid out in pixels while the card covers the same world area as
  // the collider.
  rect->SetLocalScale({kWorldPerPixel, kWorldPerPixel, 1});
  eng::Image& card = kit.Panel(cardObject, "Panel");
  UIKit::Stretch(card.GetGameObject());
  card.SetRaycastTarget(false);
  eng::GameObject& c = card.GetGameObject();
  const float pad = theme.padding * 0.75f;
  const float pictureSide = 176;
  // The text column starts right of the picture and its gap; textWidth is what remains up to the
  // right padding.
  const float textLeft = pad + pictureSide + theme.spacing;
  const float textWidth = kCardWidth - textLeft - pad;

  auto& view = root.AddComponent<BuildingView>();
  view.definition = definition;
  view.buildingId = id;
  view.collectibleSubType = collectibleSubType;
  view.buildingManager = services.buildings;
  view.inventoryManager = services.inventory;
  view.uiManager = services.ui;
  view.eventSystem = services.events;
  // The manager's scene pass refreshes every view built for it, shown or not.
  if (services.buildings) services.buildings->sceneViews.emplace_back(&view);
  view.icons = &kit.Icons();
  // SetPicture scales each level's sprite to this side, so it fits the space reserved beside the
  // texts.
  view.pictureSize = pictureSide * kWorldPerPixel;
  view.lackingMaterialColor = theme.palette.danger;
  view.enoughMaterialColor = theme.palette.text;

  // The name stops a touch target short of the right padding, leaving the corner to the upgrade
  // button.
  auto& name =
      CardLabel(kit, c, "NameLevel", {pad, pad}, {kCardWidth - 2 * pad - theme.minTouchTarget, 68},
                UITheme::TextRole::Body);
  name.SetBold(true);
  view.buildingNameLevelText = &name;
  eng::Image& coin = kit.Icon(c, "CoinIcon", "🪙", 44, "金", theme.palette.warning);
  UIKit::PlaceTopLeft(coin.GetGameObject(), {textLeft, pad + 64 + theme.spacing}, {44, 44});
  // The label starts 12 past the 44-wide coin. Raised by 12, its 68-high box has its middle 22
  // below the coin's top, level with the coin's own middle.
  auto& cost = CardLabel(kit, c, "Cost", {textLeft + 56, pad + 64 + theme.spacing - 12},
                         {textWidth - 56, 68}, UITheme::TextRole::Body);
  cost.SetColor(theme.palette.warning);
  view.upgradeCostText = &cost;
  // The material lines start right under the cost line.
  const float materialsTop = pad + 116 + theme.spacing;
  auto& materials =
      CardLabel(kit, c, "Materials", {textLeft, materialsTop},
                {textWidth, kCardHeight - materialsTop - pad}, UITheme::TextRole::Small);
  view.materialCostText = &materials;

  // The level picture, left of the texts.
  eng::GameObject& picture = scene.CreateObject("Picture", &root.GetTransform());
  // Local positions count from the card's centre with y up, so the top-left pixel offsets are
  // converted through half the width and height. The picture's top edge lines up with the coin's.
  const float pictureX = -kCardWidth / 2 + pad + pictureSide / 2;
  const float pictureY = kCardHeight / 2 - (pad + 64 + theme.spacing) - pictureSide / 2;
  picture.GetTransform().SetLocalPosition(
      {pictureX * kWorldPerPixel, pictureY * kWorldPerPixel, 0});
  auto& pictureRenderer = picture.AddComponent<eng::SpriteRenderer>();
  pictureRenderer.SetSortingOrder(kSpriteOrder);
  view.targetSpriteRenderer = &pictureRenderer;

  // The upgrade button in the top right corner.
  const float button = theme.minTouchTarget;
  eng::GameObject& upgrade = scene.CreateObject("UpgradeButton", &root.GetTransform());
  upgrade.GetTransform().SetLocalPosition(
      {(kCardWidth / 2 - pad / 2 - button / 2) * kWorldPerPixel,
       (kCardHeight / 2 - pad / 2 - button / 2) * kWorldPerPixel, 0});
  auto& buttonRenderer = upgrade.AddComponent<eng::SpriteRenderer>();
  buttonRenderer.SetSortingOrder(kSpriteOrder);
  if (auto arrow = kit.Icons().Get("⏫")) {
    buttonRenderer.SetSprite(arrow);
    const eng::Vector2 bounds = arrow->BoundsSize();
    const float scale = bounds.x > 0 ? button * kWorldPerPixel / bounds.x : 1.0f;
    upgrade.GetTransform().SetLocalScale({scale, scale, 1});
  }
  auto& buttonCollider = upgrade.AddComponent<eng::BoxCollider2D>();
  const float scale = upgrade.GetTransform().LocalScale().x;
  // The object's scale also applies to its collider, so the size is divided by it to cover a full
  // touch target. For a target of 0.5 world units and an arrow 2 wide, the scale is 0.25 and the
  // local size 2.
  buttonCollider.SetSize({button * kWorldPerPixel / scale, button * kWorldPerPixel / scale});
  upgrade.AddComponent<BuildingUpgradeClickTarget>().owner = &view;
  view.upgradeButtonSpriteRenderer = &buttonRenderer;

  // Enabling runs the view's first draw, which reads the widgets and services set above; one set
  // after this would be left out of that draw.
  root.SetActive(true);
  return view;
}

eng::GameObject& BuildingViewTemplates::MakeBase(eng::Scene& scene, UIKit& kit,
                                                 const Services& services,
                                                 const BuildingCatalogSO& catalog) {
  eng::GameObject& base = scene.CreateObject("Base");
  int index = 0;
  for (const auto& entry : catalog.buildings) {
    auto definition = entry.definition.get();
    // Skipped entries take no cell, since index moves on only after a building is made. The fifth
    // one made has index 4 and lands in column 0, row 2.
    if (!definition) continue;
    BuildingView& view = MakeBuilding(scene, kit, services, definition, entry.collectibleSubType,
                                      CellCenter(index % 2, index / 2));
    view.GetGameObject().GetTransform().SetParent(&base.GetTransform(), true);
    ++index;
  }
  return base;
}

}  // namespace game
