/*
 * Builds the object trees for an expedition map and its screens in code and connects them by
 * pointers and references. The world part comes first, because the screens are then hooked to the
 * map controller it creates: the action bar, enemy preview and loot screen are stored on it or
 * point back to it. The map list and its description popup form a separate pair that does not
 * touch that controller. Repeated pieces such as node views, action buttons, difficulty buttons
 * and enemy cards are not built here; factories are stored on the panels and the controller for
 * them. Several roots stay inactive while their fields are filled, so the order of creation,
 * wiring and activation matters.
 */
#include "game/Scene/MapScreens.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/draw/Sprite.h"
#include "engine/render/IconCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/Common/DrawOrder.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapSelectionSO.h"
#include "game/Scene/ItemScreens.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/Maps/MapDescPanel.h"
#include "game/UI/Maps/MapEnemyCardItem.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeActionButton.h"
#include "game/UI/Maps/MapNodeActionPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/Maps/MapNodeView.h"
#include "game/UI/Maps/MapSearchLootGrid.h"
#include "game/UI/Maps/MapsPanel.h"
#include "game/UI/UIKit.h"

namespace game {

namespace {

using Role = UITheme::TextRole;

constexpr int kBackgroundOrder = DrawOrder::kMapBackground;
constexpr int kNodeOrder = DrawOrder::kMapNode;
constexpr int kTokenOrder = DrawOrder::kMapToken;

// A glyph sprite scaled to `size` world units on an object.
void ShowGlyph(eng::SpriteRenderer& renderer, const std::shared_ptr<eng::Sprite>& sprite,
               float size) {
  // The sprite is assigned before the null check, so a null glyph still reaches the renderer,
  // while the object's scale stays as it was.
  renderer.SetSprite(sprite);
  if (!sprite) return;
  const eng::Vector2 bounds = sprite->BoundsSize();
  // Only the width is fitted and the height follows in proportion: a sprite 0.8 units wide shown
  // at size 0.4 gets scale 0.5. A sprite without width keeps scale 1, which avoids a division by
  // zero.
  const float scale = bounds.x > 0 ? size / bounds.x : 1.f;
  // This replaces the object's whole local scale and would also scale children, so a glyph belongs
  // on an object that needs no scale of its own.
  renderer.GetTransform().SetLocalScale({scale, scale, 1});
}

// Lays children side by side and lets them expand in both directions, so buttons added later share
// the strip without sizes of their own. The strip's height has to come from elsewhere, usually
// FixedHeight on the same object.
eng::HorizontalLayoutGroup& Row(eng::GameObject& object, float spacing) {
  auto& row = object.AddComponent<eng::HorizontalLayoutGroup>();
  row.SetSpacing(spacing);
  row.SetChildControlWidth(true);
  row.SetChildControlHeight(true);
  row.SetChildForceExpandWidth(true);
  row.SetChildForceExpandHeight(true);
  return row;
}

// Stacks children at full width but does not stretch them vertically, so each keeps its preferred
// height. That lets a ContentSizeFitter on the same object shrink or grow it to the sum of its
// children.
eng::VerticalLayoutGroup& Column(eng::GameObject& object, float spacing, float padding) {
  auto& column = object.AddComponent<eng::VerticalLayoutGroup>();
  column.SetPadding({padding, padding, padding, padding});
  column.SetSpacing(spacing);
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(true);
  column.SetChildForceExpandWidth(true);
  column.SetChildForceExpandHeight(false);
  return column;
}

// Minimum and preferred height are set to the same value, so a parent column neither squeezes the
// object when space is short nor asks for more than this.
void FixedHeight(eng::GameObject& object, float height) {
  auto& size = object.AddComponent<eng::LayoutElement>();
  size.SetMinHeight(height);
  size.SetPreferredHeight(height);
}

}  // namespace

// The config, icon cache and enemy database may each be null; the matching step then falls back to
// defaults or is skipped. The controller and map root are filled on every path, which lets Build
// use the controller without a check.
MapScreens::Built MapScreens::BuildWorld(eng::Scene& scene, const MapConfigSO* config,
                                         eng::IconCache* icons, eng::Color haloColor,
                                         EnemyDatabase* enemies) {
  Built built;
  const MapNodeIconSet glyphs = config ? config->nodeIcons : MapNodeIconSet{};
  auto glyph = [icons](const std::string& text) {
    return icons ? icons->Get(text) : std::shared_ptr<eng::Sprite>();
  };

  eng::GameObject& mapRoot = scene.CreateObject("MapRoot");
  // Deactivated before anything is added below it, so the controller and renderers are created
  // under an inactive parent and get their references before the map is switched on.
  mapRoot.SetActive(false);
  built.mapRoot = &mapRoot;
  eng::GameObject& content = scene.CreateObject("MapController", mapRoot);

  eng::GameObject& background = scene.CreateObject("Background", content);
  auto& backgroundRenderer = background.AddComponent<eng::SpriteRenderer>();
  backgroundRenderer.SetSortingOrder(kBackgroundOrder);

  auto& controller = content.AddComponent<MapController>();
  if (config) controller.ApplyConfig(*config);
  if (enemies) controller.enemyDatabase = enemies;
  controller.backgroundRenderer = backgroundRenderer;
  controller.verboseLog = false;
  // The three node glyphs are looked up once, and the factory below keeps shared pointers to them.
  // Creating a node later therefore needs no icon cache, and the sprites live as long as the
  // factory does.
  const auto normal = glyph(glyphs.normal);
  const auto hidden = glyph(glyphs.hidden);
  const auto evac = glyph(glyphs.evac);
  // Makes one node view under the given parent. The view receives all three glyphs so that it can
  // change its look later without coming back here.
  controller.nodeViewPrefab = [normal, hidden, evac](eng::Transform& parent) -> MapNodeViewBase* {
    MapNodeView& view = MapNodeView::Create(parent, kNodeRadius, kNodeOrder);
    view.normalGlyph = normal;
    view.hiddenGlyph = hidden;
    view.evacGlyph = evac;
    // A new node starts with the normal glyph, 0.34 * 1.2 = 0.408 units wide. The scale is worked
    // out from that sprite alone, and a view without a glyph renderer is left as it is.
    if (auto* renderer = view.glyphRenderer.Get()) ShowGlyph(*renderer, normal, kNodeRadius * 1.2f);
    return &view;
  };

  // The party: a soft halo under the node it stands on and its glyph above the node.
  eng::GameObject& token = scene.CreateObject("TeamToken", content);
  eng::GameObject& halo = scene.CreateObject("Halo", token);
  // Unlike the glyphs, the halo's scale is set directly and is not divided by the sprite's width:
  // 0.34 * 2.8 = 0.952 on both axes.
  halo.GetTransform().SetLocalScale({kNodeRadius * 2.8f, kNodeRadius * 2.8f, 1});
  auto& haloRenderer = halo.AddComponent<eng::SpriteRenderer>();
  haloRenderer.SetSprite(MapNodeView::DiscSprite());
  haloRenderer.SetColor(haloColor.WithAlpha(0.5f));
  // One step below the nodes, so the halo shows around the disc the party stands on and does not
  // cover it.
  haloRenderer.SetSortingOrder(kNodeOrder - 1);
  eng::GameObject& tokenGlyph = scene.CreateObject("Glyph", token);
  // Raised 0.34 * 1.5 = 0.51 units above the token's origin. The glyph sits on its own object
  // because ShowGlyph overwrites the scale, which must not affect the halo.
  tokenGlyph.GetTransform().SetLocalPosition({0, kNodeRadius * 1.5f, 0});
  auto& tokenGlyphRenderer = tokenGlyph.AddComponent<eng::SpriteRenderer>();
  tokenGlyphRenderer.SetSortingOrder(kTokenOrder);
  ShowGlyph(tokenGlyphRenderer, glyph(glyphs.team), kNodeRadius * 1.8f);
  // The controller gets only the parent transform; the halo and glyph are its children, so moving
  // the token moves both.
  controller.teamToken = &token.GetTransform();
  built.controller = &controller;
  return built;
}

// Runs in dependency order: the world supplies the controller, then each screen is built and
// linked to it. The action bar goes on the base layer, while the preview and loot screen go on the
// popup layer and also receive the UI manager.
MapScreens::Built MapScreens::Build(eng::Scene& scene, UIKit& kit, const MapConfigSO* config,
                                    eng::GameObject& baseLayer, eng::GameObject& popupLayer,
                                    EnemyDatabase* enemies, InventoryManager* inventory,
                                    const std::shared_ptr<InventoryNavigation>& navigation,
                                    UIManager* panels) {
  Built built = BuildWorld(scene, config, &kit.Icons(), kit.Theme().palette.accent, enemies);
  built.actionPanel = &BuildActionPanel(scene, kit, baseLayer);
  built.controller->actionPanel = built.actionPanel;
  built.preview = &BuildPreview(scene, kit, popupLayer, config, panels);
  // The link runs from the preview to the controller, the reverse of the action bar and the loot
  // screen, which the controller refers to.
  built.preview->mapController = *built.controller;
  if (enemies) built.preview->enemyDatabase = enemies;
  built.lootPanel = &BuildSearchLootPanel(scene, kit, popupLayer, inventory, navigation, panels);
  built.controller->searchLootPanel = built.lootPanel;
  return built;
}

// Builds a bar of two stacked strips: an empty one that the panel fills with action buttons
// through its factory, and a fixed footer with the team and close buttons. It is returned
// inactive.
MapNodeActionPanel& MapScreens::BuildActionPanel(eng::Scene& scene, UIKit& kit,
                                                 eng::GameObject& layer) {
  const UITheme& theme = kit.Theme();
  eng::Image& background = kit.Panel(layer, "MapNodeActionPanel");
  eng::GameObject& root = background.GetGameObject();
  auto* rect = root.GetTransformAs<eng::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 0});
  rect->SetPivot({0.5f, 0});
  rect->SetAnchoredPosition({0, theme.spacing});
  // With the anchors on both lower corners, the width is relative to the layer: a spacing of 20 on
  // a 1080 wide layer gives 1040, a margin of 20 on each side. The zero height is only a start,
  // since the fitter below sets it from the content.
  rect->SetSizeDelta({-2 * theme.spacing, 0});
  Column(root, theme.spacing, theme.padding);
  // The pivot is on the bottom edge, so a change in content height moves the top of the bar and
  // leaves its distance from the screen edge alone.
  root.AddComponent<eng::ContentSizeFitter>().SetVerticalFit(
      eng::ContentSizeFitter::FitMode::PreferredSize);

  eng::GameObject& buttons = scene.CreateUIObject("Actions", root);
  Row(buttons, theme.spacing);
  FixedHeight(buttons, theme.minTouchTarget + 20);

  eng::GameObject& footer = scene.CreateUIObject("Footer", root);
  Row(footer, theme.spacing);
  FixedHeight(footer, theme.minTouchTarget);
  eng::Button& team = kit.Button(footer, "TeamButton", "队伍", UIKit::ButtonStyle::Secondary);
  eng::Button& close = kit.Button(footer, "CloseButton", "收起", UIKit::ButtonStyle::Secondary);

  auto& panel = root.AddComponent<MapNodeActionPanel>();
  // Only the upper strip is handed over as the place for action buttons, which keeps the footer's
  // two buttons apart from the generated ones.
  panel.buttonRoot = &buttons.GetTransform();
  panel.teamButton = team;
  panel.closeButton = close;
  // The factory keeps a plain pointer to the kit and runs after this function has returned, so the
  // kit must outlive the panel.
  UIKit* k = &kit;
  panel.buttonPrefab = [k](eng::Transform& parent) -> MapNodeActionButton* {
    eng::Button& b = k->Button(parent.GetGameObject(), "ActionButton", "");
    return &b.GetGameObject().AddComponent<MapNodeActionButton>();
  };
  // Evacuation and enemies stand out from searches.
  panel.actionButtonSprites = {
      {MapNodeActionType::Evacuate,
       kit.RoundedSprite(theme.palette.success, theme.palette.success)},
      {MapNodeActionType::KnownEnemy,
       kit.RoundedSprite(theme.palette.danger, theme.palette.danger)},
  };
  panel.searchedButtonSprite = kit.RoundedSprite(theme.palette.slot, theme.palette.accent);
  // Both states share one sprite, so an opened loot button looks the same as a searched one.
  panel.openedSearchLootButtonSprite = panel.searchedButtonSprite;
  root.SetActive(false);
  return panel;
}

// Two components share the root: the inventory view drives the bag grid, and the loot panel holds
// the loot grid, magnifier and close button. Both must be fully wired before the root is activated
// at the end.
MapNodeSearchLootPanel& MapScreens::BuildSearchLootPanel(
    eng::Scene& scene, UIKit& kit, eng::GameObject& layer, InventoryManager* inventory,
    const std::shared_ptr<InventoryNavigation>& navigation, UIManager* panels) {
  const UITheme& theme = kit.Theme();
  eng::GameObject& root = scene.CreateUIObject("MapNodeSearchLootPanel", layer);
  // Wired while inactive, so that it wakes with its references in place.
  root.SetActive(false);
  UIKit::Stretch(root);
  kit.Background(root, "Background");

  eng::TextLabel& title = kit.Label(root, "Title", "搜索物资", UITheme::TextRole::Title);
  title.SetAlignment(eng::TextAnchor::MiddleCenter);
  // Below the map's countdown strip, which stays on top of every screen.
  UIKit::PlaceTopLeft(title.GetGameObject(), {0, 100}, {1080, theme.minTouchTarget});
  MapSearchLootGrid& loot = ItemScreens::BuildSearchLootGrid(scene, kit, root, "LootGrid", {0, 230},
                                                             kLootGridWidth, kLootGridHeight);
  eng::TextLabel& bagTitle = kit.Label(root, "BagTitle", "背包", UITheme::TextRole::Body);
  // Centred like the bag below it, which takes the bag's own width (not the built 8 x 6).
  bagTitle.SetAlignment(eng::TextAnchor::MiddleCenter);
  UIKit::PlaceTopLeft(bagTitle.GetGameObject(), {0, 850}, {1080, theme.minTouchTarget});
  ItemGrid& bag = ItemScreens::BuildGrid(scene, kit, root, "BagGrid", {0, 970}, 8, 6);

  // The magnifier circles in the panel's own space (anchored at its centre).
  eng::Image& magnifier = kit.Icon(root, "Magnifier", "🔍", 96, "?");
  auto* magnifierRect = magnifier.GetGameObject().GetTransformAs<eng::RectTransform>();
  // Anchors and pivot are all at the centre, so an anchored position of zero puts the middle of
  // the icon on the middle of the panel.
  magnifierRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  magnifierRect->SetPivot({0.5f, 0.5f});
  // The icon lies over the grids, so it must let taps through to the items beneath it.
  magnifier.SetRaycastTarget(false);

  eng::Button& close = kit.Button(root, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);
  // The button is centred in a 1080 wide layout, since 340 + 400 + 340 = 1080, and its lower edge
  // stays 60 above the bottom of 1920 whatever the touch size.
  UIKit::PlaceTopLeft(close.GetGameObject(), {340, 1920 - 60 - theme.minTouchTarget},
                      {400, theme.minTouchTarget});

  auto& view = root.AddComponent<InventoryViewController>();
  view.inventoryManager = inventory;
  view.navigation = navigation;
  view.bagGrid = &bag;
  view.showBagOnly = true;
  view.showBagTotalValueByDefault = false;
  // The mode and the override below work together: they make the loot grid the target of a double
  // click in the bag.
  view.bagDoubleClickTarget = BagDoubleClickTargetMode::PrimaryGrid;
  view.bagDoubleClickPrimaryTargetOverride = &loot;

  auto& panel = root.AddComponent<MapNodeSearchLootPanel>(panels);
  panel.layer = UILayer::Popup;
  panel.lootGrid = &loot;
  panel.magnifierOrbit = magnifierRect;
  panel.closeButton = &close;
  root.SetActive(true);
  return panel;
}

namespace {

// The description popup: name and close on top, the difficulty row, the texts, the enter
// button along the bottom. Centred on its layer (so its anchored position is its place in the
// layer's space) until it is placed beside a map card.
MapDescPanel& BuildDescPanel(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                             UIManager* panels) {
  const UITheme& t = kit.Theme();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  const eng::Vector2 size{1000, 940};
  const float inner = size.x - 2 * pad;
  eng::Image& card = kit.Panel(layer, "MapDescPanel");
  eng::GameObject& root = card.GetGameObject();
  root.SetActive(false);  // wired before it wakes
  UIKit::PlaceCentered(root, {0, 0}, size);

  eng::TextLabel& name = kit.Label(root, "MapName", "", Role::Title);
  // The name gives up the 220 wide close button and one spacing. With a padding of 30 and a
  // spacing of 20 it runs from 30 to 730, and the button from 750 to 970, leaving 30 at the right
  // edge.
  UIKit::PlaceTopLeft(name.GetGameObject(), {pad, pad}, {inner - 220 - t.spacing, touch});
  eng::Button& close = kit.Button(root, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(close.GetGameObject(), {size.x - pad - 220, pad}, {220, touch});

  // From here y is the top edge of the next block, measured from the top of the card. A block
  // added in between must advance it, or the ones below will overlap.
  float y = pad + touch + t.spacing;
  eng::GameObject& difficulties = scene.CreateUIObject("Difficulties", root);
  UIKit::PlaceTopLeft(difficulties, {pad, y}, {inner, touch});
  auto& row = difficulties.AddComponent<eng::HorizontalLayoutGroup>();
  row.SetSpacing(t.spacing);
  row.SetChildControlWidth(true);
  row.SetChildControlHeight(true);
  // Buttons keep their own width here and are not spread across the row, so a map with a single
  // difficulty does not get one button as wide as the card.
  row.SetChildForceExpandWidth(false);
  row.SetChildForceExpandHeight(true);
  y += touch + t.spacing;

  eng::TextLabel& description = kit.Label(root, "Description", "", Role::Body);
  description.SetAlignment(eng::TextAnchor::UpperLeft);
  // Room for three lines at 1.35 times the body font: a font size of 40 gives 162.
  const float descriptionHeight = t.FontSize(Role::Body) * 1.35f * 3;
  UIKit::PlaceTopLeft(description.GetGameObject(), {pad, y}, {inner, descriptionHeight});
  y += descriptionHeight + t.spacing;

  // Places a muted caption in the left 240 units without moving y. Its box uses the body line
  // height despite the small font, so it is centred on the same line as a value placed beside it.
  const auto caption = [&](const char* objectName, const char* text, float top) {
    eng::TextLabel& label = kit.Label(root, objectName, text, Role::Small);
    label.SetColor(t.palette.mutedText);
    label.SetAlignment(eng::TextAnchor::MiddleLeft);
    UIKit::PlaceTopLeft(label.GetGameObject(), {pad, top}, {240, t.FontSize(Role::Body) * 1.5f});
  };
  const float lineHeight = t.FontSize(Role::Body) * 1.5f;
  caption("LevelCaption", "推荐等级", y);
  eng::TextLabel& level = kit.Label(root, "RecommendedLevel", "", Role::Body);
  level.SetColor(t.palette.accent);
  level.SetAlignment(eng::TextAnchor::MiddleLeft);
  UIKit::PlaceTopLeft(level.GetGameObject(), {pad + 240, y}, {inner - 240, lineHeight});
  y += lineHeight + t.spacing / 2;

  caption("DropsCaption", "掉落概率", y);
  y += lineHeight;
  // Small enough that the five rates share one line (a line break inside a rate would split
  // its name); two lines fit when long numbers need them.
  eng::TextLabel& drops = kit.Label(root, "Drops", "", Role::Small);
  drops.SetFontSize(t.FontSize(Role::Small) * 0.9f);
  drops.SetAlignment(eng::TextAnchor::UpperLeft);
  drops.SetRichText(true);
  // The rates get what is left above the enter button, less one spacing. With padding 30, spacing
  // 20, touch 130 and a body font of 40, y is 642 here and the height is 940 - 30 - 149.5 - 20 -
  // 642 = 98.5. Enlarging any block above shrinks this one.
  const float dropsHeight = size.y - pad - touch * 1.15f - t.spacing - y;
  UIKit::PlaceTopLeft(drops.GetGameObject(), {pad, y}, {inner, dropsHeight});

  eng::Button& enter = kit.Button(root, "EnterMapButton", "进入地图");
  UIKit::PlaceTopLeft(enter.GetGameObject(), {pad, size.y - pad - touch * 1.15f},
                      {inner, touch * 1.15f});

  auto& panel = root.AddComponent<MapDescPanel>(panels);
  panel.layer = UILayer::Popup;
  panel.mapNameText = name;
  panel.descriptionText = description;
  panel.recommendedLevelText = level;
  panel.dropsText = drops;
  panel.rarityConfig = ItemScreens::RarityFromTheme(kit);
  panel.difficultyButtonRoot = difficulties.GetTransformAs<eng::RectTransform>();
  panel.enterMapButton = enter;
  panel.closeButton = close;
  // The chosen difficulty is the one that cannot be tapped; it looks like every selected tab.
  UIKit* k = &kit;
  panel.difficultyButtonPrefab = [k](eng::Transform& parent) -> eng::Button* {
    eng::Button& b =
        k->Button(parent.GetGameObject(), "DifficultyButton", "", UIKit::ButtonStyle::Secondary);
    // Relies on the kit's button already carrying a LayoutElement. The 240 takes effect because
    // the difficulty row does not force its children wider: three buttons with a spacing of 20
    // take 760.
    b.GetGameObject().GetComponent<eng::LayoutElement>()->SetPreferredWidth(240);
    return &b;
  };
  root.SetActive(true);
  return panel;
}

}  // namespace

// The list is created before the popup on the same layer, which makes the popup the later sibling.
// Without a selection the screen still gets its title, close and back buttons, but no cards.
MapScreens::Selection MapScreens::BuildSelectionPanels(eng::Scene& scene, UIKit& kit,
                                                       eng::GameObject& layer,
                                                       const MapSelectionSO* selection,
                                                       UIManager* panels) {
  const UITheme& t = kit.Theme();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  eng::GameObject& root = scene.CreateUIObject("MapsPanel", layer);
  root.SetActive(false);  // wired before it wakes
  UIKit::Stretch(root);
  kit.Background(root, "Background");

  eng::TextLabel& title = kit.Label(root, "Title", "选择远征地图", Role::Title);
  // The width leaves out three paddings and the close button: with a padding of 30 the title runs
  // from 30 to 800 and the button from 830 to 1050.
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, 90}, {1080 - 3 * pad - 220, touch});
  eng::Button& close = kit.Button(root, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(close.GetGameObject(), {1080 - pad - 220, 90}, {220, touch});
  eng::TextLabel& hint =
      kit.Label(root, "Hint", "选择地图与难度，在倒计时结束前带着战利品撤离", Role::Small);
  hint.SetColor(t.palette.mutedText);
  UIKit::PlaceTopLeft(hint.GetGameObject(), {pad, 90 + touch}, {1080 - 2 * pad, touch * 0.7f});

  auto& panel = root.AddComponent<MapsPanel>(panels);
  panel.layer = UILayer::Popup;
  panel.closeButton = close;
  const float cardHeight = 280;
  // Starts below the title, one touch height, and the hint, 0.7 of one. With touch 130 and spacing
  // 20 the first card is at 331 and each further one 300 lower, so a fourth ends at 1511, above
  // the back button at 1710.5.
  float y = 90 + touch * 1.7f + t.spacing;
  if (selection) {
    for (const MapSelectionEntry& row : selection->maps) {
      eng::Button& card =
          kit.Button(root, "MapButton_" + row.mapId, "", UIKit::ButtonStyle::Secondary);
      UIKit::PlaceTopLeft(card.GetGameObject(), {pad, y}, {1080 - 2 * pad, cardHeight});
      eng::GameObject& c = card.GetGameObject();
      const float iconSize = 180;
      eng::Image& icon = kit.Icon(c, "Icon", row.icon, iconSize, row.mapName, t.palette.accent);
      // The icon and both labels ignore taps, so a touch anywhere on the card reaches the card's
      // own button.
      icon.SetRaycastTarget(false);
      UIKit::PlaceTopLeft(icon.GetGameObject(), {pad, (cardHeight - iconSize) / 2},
                          {iconSize, iconSize});
      // Card contents are placed relative to the card. With padding 30 and spacing 20 the text
      // starts at 240 and is 750 wide, ending at 990, one padding short of the card's 1020.
      const float textLeft = pad + iconSize + t.spacing * 1.5f;
      const float textWidth = 1080 - 2 * pad - textLeft - pad;
      eng::TextLabel& name = kit.Label(c, "Name", row.mapName, Role::Title);
      name.SetRaycastTarget(false);
      name.SetAlignment(eng::TextAnchor::MiddleLeft);
      UIKit::PlaceTopLeft(name.GetGameObject(), {textLeft, 55}, {textWidth, touch * 0.9f});
      // A map with no listed difficulties is still shown as having one, so the text never reads
      // zero.
      const size_t count = std::max<size_t>(1, row.difficulties.size());
      eng::TextLabel& info = kit.Label(
          c, "Info",
          "推荐等级 " + row.recommendedLevel + "   ·   " + std::to_string(count) + " 种难度",
          Role::Small);
      info.SetRaycastTarget(false);
      info.SetColor(t.palette.mutedText);
      info.SetAlignment(eng::TextAnchor::MiddleLeft);
      UIKit::PlaceTopLeft(info.GetGameObject(), {textLeft, 55 + touch}, {textWidth, touch * 0.6f});
      MapsPanel::MapButtonEntry entry;
      // Copies the authored data into the base part of the panel's entry, so the entry holds its
      // own copy next to the button it belongs to.
      static_cast<MapSelectionEntry&>(entry) = row;
      entry.button = card;
      panel.mapButtons.push_back(std::move(entry));
      y += cardHeight + t.spacing;
    }
  }
  eng::Button& back = kit.Button(root, "BackButton", "返回基地", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(back.GetGameObject(), {pad, 1920 - 60 - touch * 1.15f},
                      {1080 - 2 * pad, touch * 1.15f});
  panel.backButton = back;

  Selection built;
  built.maps = &panel;
  built.desc = &BuildDescPanel(scene, kit, layer, panels);
  // Set while the list's root is still inactive, so the list has its popup in place when it is
  // activated on the next line. The popup itself has already been activated by its builder.
  panel.mapDescPanel = built.desc;
  root.SetActive(true);
  return built;
}

// Builds a centred popup whose height follows its content: a title, a column that receives the
// enemy cards, and a row of three buttons. The config only supplies the glyph for the default
// portrait and may be null.
MapEnemyPreviewPanel& MapScreens::BuildPreview(eng::Scene& scene, UIKit& kit,
                                               eng::GameObject& layer, const MapConfigSO* config,
                                               UIManager* panels) {
  const UITheme& theme = kit.Theme();
  eng::Image& background = kit.Panel(layer, "MapEnemyPreviewPanel");
  eng::GameObject& root = background.GetGameObject();
  auto* rect = root.GetTransformAs<eng::RectTransform>();
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  // The width of 960 stays, while 800 is only a starting height that the fitter replaces. With a
  // centred pivot the panel grows equally up and down.
  rect->SetSizeDelta({960, 800});
  Column(root, theme.spacing, theme.padding);
  root.AddComponent<eng::ContentSizeFitter>().SetVerticalFit(
      eng::ContentSizeFitter::FitMode::PreferredSize);

  eng::TextLabel& title = kit.Label(root, "Title", "敌方小队", Role::Title);
  title.SetAlignment(eng::TextAnchor::MiddleCenter);
  FixedHeight(title.GetGameObject(), theme.FontSize(Role::Title) * 1.6f);

  eng::GameObject& cards = scene.CreateUIObject("Cards", root);
  Column(cards, theme.spacing / 2, 0);
  // The card column has its own fitter, so its height tracks the number of cards: three cards of
  // 150 with gaps of 10 take 470, and the outer column grows with it.
  cards.AddComponent<eng::ContentSizeFitter>().SetVerticalFit(
      eng::ContentSizeFitter::FitMode::PreferredSize);

  eng::GameObject& buttons = scene.CreateUIObject("Buttons", root);
  Row(buttons, theme.spacing);
  FixedHeight(buttons, theme.minTouchTarget + 10);
  eng::Button& fight = kit.Button(buttons, "ChallengeButton", "战斗", UIKit::ButtonStyle::Danger);
  eng::Button& flee = kit.Button(buttons, "EscapeButton", "逃跑", UIKit::ButtonStyle::Secondary);
  eng::Button& close = kit.Button(buttons, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);

  auto& panel = root.AddComponent<MapEnemyPreviewPanel>(panels);
  panel.layer = UILayer::Popup;
  panel.challengeButton = fight;
  panel.escapeButton = flee;
  panel.closeButton = close;
  panel.cardRoot = &cards.GetTransform();
  panel.defaultEnemyName = "未知敌人";
  panel.defaultClassName = "未知";
  // Without a config the glyph comes from a default icon set. The text is copied into a local
  // string, so it does not depend on that temporary set.
  const std::string enemyGlyph = config ? config->nodeIcons.enemy : MapNodeIconSet{}.enemy;
  panel.defaultPortrait = kit.Icons().Get(enemyGlyph);
  UIKit* k = &kit;
  // Builds one card on each call, with empty labels for the card item to fill. The kit is held by
  // plain pointer and must outlive the panel; the theme is read at call time, and the scene is
  // taken from the parent.
  panel.cardPrefab = [k](eng::Transform& parent) -> MapEnemyCardItem* {
    const UITheme& t = k->Theme();
    eng::Image& slot = k->Slot(parent.GetGameObject(), "EnemyCard");
    eng::GameObject& card = slot.GetGameObject();
    FixedHeight(card, 150);
    auto& row = card.AddComponent<eng::HorizontalLayoutGroup>();
    row.SetPadding({t.padding / 2, t.padding, t.padding / 2, t.padding / 2});
    row.SetSpacing(t.spacing);
    row.SetChildControlWidth(true);
    row.SetChildControlHeight(true);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(true);
    row.SetChildAlignment(eng::TextAnchor::MiddleLeft);
    eng::GameObject& portraitObject =
        parent.GetGameObject().GetScene().CreateUIObject("Portrait", card);
    auto& portraitSize = portraitObject.AddComponent<eng::LayoutElement>();
    portraitSize.SetPreferredWidth(118);
    // Minimum and preferred width match, so a long name cannot squeeze the portrait; the image
    // keeps its aspect ratio inside that box.
    portraitSize.SetMinWidth(118);
    auto& portrait = portraitObject.AddComponent<eng::Image>();
    portrait.SetPreserveAspect(true);
    eng::GameObject& texts = parent.GetGameObject().GetScene().CreateUIObject("Texts", card);
    // The text block is the only child with flexible width, so it takes the space left beside the
    // fixed portrait.
    texts.AddComponent<eng::LayoutElement>().SetFlexibleWidth(1);
    auto& column = texts.AddComponent<eng::VerticalLayoutGroup>();
    column.SetChildControlWidth(true);
    column.SetChildControlHeight(true);
    column.SetChildForceExpandWidth(true);
    column.SetChildForceExpandHeight(true);
    eng::GameObject& top = parent.GetGameObject().GetScene().CreateUIObject("Top", texts);
    // The texts form two lines, name with level and class with rank. In each, the left label is
    // aligned left and the right one right, which keeps the values lined up at the card's edge
    // from card to card.
    Row(top, t.spacing);
    eng::GameObject& bottom = parent.GetGameObject().GetScene().CreateUIObject("Bottom", texts);
    Row(bottom, t.spacing);
    auto& item = card.AddComponent<MapEnemyCardItem>();
    item.portraitImage = portrait;
    eng::TextLabel& name = k->Label(top, "Name", "", Role::Body);
    name.SetAlignment(eng::TextAnchor::MiddleLeft);
    eng::TextLabel& level = k->Label(top, "Level", "", Role::Body);
    level.SetAlignment(eng::TextAnchor::MiddleRight);
    level.SetColor(t.palette.accent);
    eng::TextLabel& cls = k->Label(bottom, "Class", "", Role::Small);
    cls.SetAlignment(eng::TextAnchor::MiddleLeft);
    cls.SetColor(t.palette.mutedText);
    eng::TextLabel& rank = k->Label(bottom, "Rank", "", Role::Small);
    rank.SetAlignment(eng::TextAnchor::MiddleRight);
    item.nameText = name;
    item.levelText = level;
    item.classText = cls;
    item.rankText = rank;
    return &item;
  };
  // Left active: the panel registers with the UI manager as it wakes and hides itself on start.
  return panel;
}

}  // namespace game
