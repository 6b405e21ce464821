/*
 * Builds the item screens' object trees from theme widgets and connects their components: the
 * inventory screen, the forge, the item card, the drag controller with its highlight, and the
 * grids they share with the character and map screens. Build creates the screens under their
 * layers, and HandOver then walks a root and gives the components found there their services.
 * Panels are put together while inactive and switched on once their references are set. Several
 * lambdas stored here run later and hold a pointer to the UIKit or its icon cache, so the kit must
 * outlive the pools, grids and panels made with it. The forge also gets a layout callback that
 * places its frame away from whichever storage is showing.
 */
#include "game/Scene/ItemScreens.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/IconCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/Characters/PlayerManager.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/RarityConfig.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/EquipAffixRowUI.h"
#include "game/UI/Items/EquipSlot.h"
#include "game/UI/Items/EquipUpgradePanel.h"
#include "game/UI/Items/GridInteract.h"
#include "game/UI/Items/InventoryController.h"
#include "game/UI/Items/InventoryHighlight.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/Items/ItemGridFrame.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/Maps/MapSearchLootGrid.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "game/UI/UIPanel.h"

namespace game {

namespace {

using Role = UITheme::TextRole;

// The glyph of an item's kind, for items without an authored one.
std::string KindGlyph(const ItemData& data) {
  // The subtype is asked before the type, so a weapon gets the sword even though its type has a
  // glyph too. Equipment whose subtype has no case here falls through to the shield, and an item
  // that matches neither switch gets the box.
  switch (data.itemSubType) {
    case ItemSubType::Weapon:
      return "🗡️";
    case ItemSubType::Helmet:
      return "🪖";
    case ItemSubType::Vest:
      return "🦺";
    case ItemSubType::Bag:
      return "🎒";
    case ItemSubType::Belt:
      return "🥋";
    case ItemSubType::Accessory:
      return "💍";
    default:
      break;
  }
  switch (data.itemType) {
    case ItemType::Consumable:
      return "🧪";
    case ItemType::Equipment:
      return "🛡️";
    case ItemType::Material:
      return "🔩";
    case ItemType::BuildingMaterial:
      return "🧱";
    case ItemType::QuestItem:
      return "📜";
    case ItemType::Miscellaneous:
      return "💎";
  }
  return "📦";
}

// This rules out empty strings and paths but does not prove that the text is an emoji: "a/b" and
// "x.png" fail, while a plain word passes. The caller therefore also asks the icon cache whether
// the glyph is missing.
bool LooksLikeGlyph(const std::string& icon) {
  // Authored icons are one emoji; a file path is not one.
  return !icon.empty() && icon.find('/') == std::string::npos &&
         icon.find(".png") == std::string::npos;
}

}  // namespace

eng::TextLabel& ItemScreens::PlacedText(UIKit& kit, eng::GameObject& parent,
                                        const std::string& name, const std::string& text,
                                        UITheme::TextRole role, eng::Vector2 at, eng::Vector2 size,
                                        eng::TextAnchor alignment) {
  eng::TextLabel& label = kit.Label(parent, name, text, role);
  label.SetAlignment(alignment);
  // The at point counts down and right from the parent's top-left corner, so the screens below can
  // be laid out by adding widths and gaps.
  UIKit::PlaceTopLeft(label.GetGameObject(), at, size);
  return label;
}

eng::Button& ItemScreens::PlacedButton(UIKit& kit, eng::GameObject& parent, const std::string& name,
                                       const std::string& label, eng::Vector2 at, eng::Vector2 size,
                                       UIKit::ButtonStyle style) {
  eng::Button& button = kit.Button(parent, name, label, style);
  UIKit::PlaceTopLeft(button.GetGameObject(), at, size);
  return button;
}

void ItemScreens::StyleStorageView(const UIKit& kit, InventoryViewController& view) {
  const UITheme& theme = kit.Theme();
  // The tabs' fill and label follow their ButtonLook: selected tabs look alike on every screen.
  view.normalTypeColor = eng::Color::White();
  view.selectedTypeColor = eng::Color::White();
  view.normalTextColor = theme.palette.text;
  view.selectedTextColor = theme.palette.accentText;
  view.stateTransitionDuration = 0;  // the look changes at once, as on every tab row
  view.indicatorColor = theme.palette.accent;
  view.indicatorHeight = 6;
  // The buttons are read from the view at this moment. One that is assigned after this call keeps
  // its old disabled colour, which is why the view must be filled first.
  std::vector<eng::Button*> buttons = {
      view.consumableButton.Get(), view.equipmentButton.Get(),
      view.materialButton.Get(),   view.buildingMaterialButton.Get(),
      view.questItemButton.Get(),  view.miscellaneousButton.Get(),
      view.bagButton.Get()};
  for (const auto& page : view.warehousePageButtons) buttons.push_back(page.Get());
  for (eng::Button* b : buttons) {
    // A view may lack some of these buttons; those are passed over.
    if (b == nullptr) continue;
    // A selected tab or page is not pressable; it must not look disabled.
    eng::ColorBlock colors = b->Colors();
    colors.disabledColor = eng::Color::White();
    b->SetColors(colors);
  }
}

std::shared_ptr<RarityConfig> ItemScreens::RarityFromTheme(const UIKit& kit) {
  auto config = std::make_shared<RarityConfig>();
  // The loop counts through the enum's numeric values, so it relies on them running from 0 to
  // Legendary without gaps. A rarity added after Legendary would get no row until this bound is
  // moved.
  for (int r = 0; r <= static_cast<int>(Rarity::Legendary); ++r) {
    RarityConfig::RarityData row;
    row.rarity = static_cast<Rarity>(r);
    row.color = kit.Theme().RarityColor(row.rarity);
    config->raritySettings.push_back(row);
  }
  // Each call makes a fresh config with the colours copied in, so the item views and the card do
  // not share one object, and a later change of the theme's colours does not reach a config
  // already built.
  return config;
}

Item::IconResolver ItemScreens::IconResolver(UIKit& kit) {
  // The lambda outlives this call and holds the cache by pointer, so the cache must live as long
  // as any view or panel that keeps the resolver.
  eng::IconCache* icons = &kit.Icons();
  return [icons](const ItemData& data) -> std::shared_ptr<eng::Sprite> {
    // Three sources are tried in order: the icon field, then itemIcon if it looks like a glyph,
    // then the glyph of the item's kind. The first two are skipped when the cache reports them
    // missing; the last is requested without that check, so there is always something to ask for.
    if (!data.icon.empty() && !icons->IsMissing(data.icon)) return icons->Get(data.icon);
    if (LooksLikeGlyph(data.itemIcon) && !icons->IsMissing(data.itemIcon)) {
      return icons->Get(data.itemIcon);
    }
    return icons->Get(KindGlyph(data));
  };
}

eng::GameObject* ItemScreens::BuildItemView(eng::Scene& scene, eng::Transform* parent, UIKit& kit) {
  eng::GameObject* root =
      Item::BuildTemplate(scene, parent, RarityFromTheme(kit), IconResolver(kit));
  // The component is used without a null test, so BuildTemplate has to put the Item on the root
  // object itself, not on a child.
  Item* item = root->GetComponent<Item>();
  // A dark tile with a bright edge, both tinted by the rarity colour.
  item->BgImg->SetSprite(kit.RoundedSprite({0.32f, 0.32f, 0.34f, 1}, eng::Color::White()));
  // Slicing keeps the rounded corners at their own size when the tile is stretched over an item
  // several cells wide or high.
  item->BgImg->SetType(eng::Image::Type::Sliced);
  if (item->requiredLevelText) item->requiredLevelText->SetColor(kit.Theme().palette.text);
  item->levelLayout.fontSize = 26;
  item->levelLayout.height = 44;
  item->levelLayout.inset = 12;
  return root;
}

ObjPools::Pool ItemScreens::ItemPool(UIKit& kit, int size) {
  UIKit* k = &kit;
  // The entry is filed under ItemGrid's own tag constant, so the grids and the pool cannot drift
  // apart on the name. The factory runs whenever the pool needs another view, which may be long
  // after this call.
  return {
      std::string(ItemGrid::ItemPoolTag),
      [k](eng::Scene& scene, eng::Transform* parent) { return BuildItemView(scene, parent, *k); },
      size};
}

namespace {

// Shared builder for the three grid types. TGrid needs the size fields and BuildFromData, and its
// address must be assignable to ItemGridFrame's grid. The result is two siblings under the parent:
// a frame object for the cell backdrops and the grid object that takes the pointer.
template <class TGrid>
TGrid& MakeGrid(eng::Scene& scene, UIKit& kit, eng::GameObject& parent, const std::string& name,
                eng::Vector2 topCentre, int width, int height) {
  // The frame is created ahead of the grid, so it comes first among the parent's children and the
  // grid's hit rectangle follows it.
  eng::GameObject& frameObject = scene.CreateUIObject(name + "Frame", parent);
  auto* frameRect = frameObject.GetTransformAs<eng::RectTransform>();
  frameRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  frameRect->SetPivot({0.5f, 1});
  frameRect->SetAnchoredPosition({topCentre.x, -topCentre.y});

  eng::GameObject& gridObject = scene.CreateUIObject(name, parent);
  // The grid's own rectangle takes the pointer; it draws nothing over the cells.
  auto& hit = gridObject.AddComponent<eng::Image>();
  // Zero alpha hides the image but leaves it in place as the pointer's target.
  hit.SetColor({0, 0, 0, 0});
  auto& grid = gridObject.AddComponent<TGrid>();
  // These fields, the data created below and the rectangle's size must describe the same number of
  // cells, so all three are taken from width and height.
  grid.gridSizeWidth = width;
  grid.gridSizeHeight = height;
  // The grid woke with data of its default size; give it its own of the wanted size.
  grid.BuildFromData(std::make_shared<InventoryGridData>(width, height));
  gridObject.AddComponent<GridInteract>();

  auto& frame = frameObject.AddComponent<ItemGridFrame>();
  frame.grid = &grid;
  UIKit* k = &kit;
  // The frame calls this for its cell backdrops, so their look comes from the kit's slot style.
  // The kit is held by pointer because the call can come after this function has returned.
  frame.cellFactory = [k](eng::GameObject& cellParent) -> eng::Image& {
    return k->Slot(cellParent, "Cell");
  };
  auto* gridRect = gridObject.GetTransformAs<eng::RectTransform>();
  // The anchor is the middle of the parent's top edge but the pivot is the grid's own top-left
  // corner, so the position has to be moved left by half the width. At 100 units a cell, an 8 by 6
  // grid measures 800 by 600; with topCentre {0, 290} its corner goes to {-400, -290}, and it
  // spans -400 to 400 about the parent's centre. The y is negated because topCentre counts
  // downwards.
  gridRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  gridRect->SetPivot({0, 1});
  gridRect->SetSizeDelta({static_cast<float>(width) * 100.f, static_cast<float>(height) * 100.f});
  gridRect->SetAnchoredPosition({topCentre.x - static_cast<float>(width) * 50.f, -topCentre.y});
  return grid;
}

// In canvas units, half of the 1920 reference height. It is the frame's first size and also the
// least height PlaceForgeFrame gives it.
constexpr float kForgeHeight = 960;

// Where the storage lies that a forge takes its stones from: the character screen's when one is
// open, else the warehouse's. Screen pixels, y up.
struct StorageSpan {
  // Compared with half the screen height to decide which half the storage counts as lying in.
  float gridCentre = 0;
  float top = 0;     // the top edge of its grid and of its shown tabs
  float bottom = 0;  // the bottom edge of its grid and of its shown page buttons
};

std::optional<StorageSpan> FindStorage(const EquipUpgradePanel& forge) {
  InventoryViewController* storage = nullptr;
  // The character screen counts only while it is shown; a hidden one may still hold a storage view
  // that the player cannot see.
  if (const CharacterAttributePanel* screen = forge.characterPanel.Get();
      screen != nullptr && screen->GetGameObject().ActiveInHierarchy()) {
    storage = screen->inventoryViewController.Get();
  }
  // This also catches a character screen that is open but whose storage view is missing or hidden.
  if (storage == nullptr || !storage->GetGameObject().ActiveInHierarchy()) {
    // The first shown in scene order: the panels change places as they open.
    const eng::GameObject* root = forge.storageRoot.Get();
    storage =
        root != nullptr ? root->GetComponentInChildren<InventoryViewController>(false) : nullptr;
  }
  ItemGrid* grid = storage != nullptr ? storage->inventoryGrid.Get() : nullptr;
  // Without a grid there is nothing to measure. The empty result is a normal answer, and
  // PlaceForgeFrame then uses the bottom of the canvas.
  if (grid == nullptr || grid->Rect() == nullptr) return std::nullopt;
  StorageSpan span;
  // Corners 0 and 1 are the two ends of one vertical side, which is enough for the height. Taking
  // the larger and the smaller makes the result independent of which end comes first.
  const auto corners = grid->Rect()->GetWorldCorners();
  span.gridCentre = (corners[0].y + corners[1].y) / 2;
  span.top = std::max(corners[0].y, corners[1].y);
  span.bottom = std::min(corners[0].y, corners[1].y);
  // Hidden buttons still have a rectangle, and counting it would widen the span with space that
  // looks empty, so they yield null and are skipped.
  const auto shown = [](eng::Button* button) -> const eng::RectTransform* {
    if (button == nullptr || !button->GetGameObject().ActiveInHierarchy()) return nullptr;
    return button->GetGameObject().GetTransformAs<eng::RectTransform>();
  };
  for (eng::Button* tab : {storage->consumableButton.Get(), storage->equipmentButton.Get(),
                           storage->materialButton.Get(), storage->buildingMaterialButton.Get(),
                           storage->questItemButton.Get(), storage->miscellaneousButton.Get(),
                           storage->bagButton.Get()}) {
    if (const eng::RectTransform* rect = shown(tab)) {
      const auto c = rect->GetWorldCorners();
      // The span only ever grows: a grid top at 1500 with a tab reaching 1650 gives 1650, while a
      // tab that ends lower changes nothing.
      span.top = std::max({span.top, c[0].y, c[1].y});
    }
  }
  // Tabs can move only the top edge and page buttons only the bottom one, so each group matters
  // just on the side where the forge may have to clear it.
  std::vector<eng::Button*> pages = {storage->nextPageButton.Get()};
  for (const auto& page : storage->warehousePageButtons) pages.push_back(page.Get());
  for (eng::Button* page : pages) {
    if (const eng::RectTransform* rect = shown(page)) {
      const auto c = rect->GetWorldCorners();
      span.bottom = std::min({span.bottom, c[0].y, c[1].y});
    }
  }
  return span;
}

// Over a storage in the lower half the forge's frame takes the top of the screen down to just
// above the storage's tabs; otherwise it takes the lower part, below the storage's page buttons
// where the screen is tall enough.
void PlaceForgeFrame(EquipUpgradePanel& panel, eng::GameObject& frame) {
  constexpr float kGap = 12;
  const float screenHeight = static_cast<float>(eng::Screen::Height());
  const auto* panelRect = panel.GetGameObject().GetTransformAs<eng::RectTransform>();
  const float canvasHeight = panelRect != nullptr ? panelRect->GetRect().height : 0;
  // Both heights are divided by or multiplied in fromTop, so a screen or canvas without a size yet
  // cannot be converted. The frame then takes the lower half of the reference canvas, from 960 to
  // 1920.
  if (screenHeight <= 0 || canvasHeight <= 0) {
    UIKit::PlaceTopLeft(frame, {0, kForgeHeight}, {1080, kForgeHeight});
    return;
  }
  // Screen pixels (y up) to canvas units from the top.
  const auto fromTop = [&](float y) { return (screenHeight - y) * canvasHeight / screenHeight; };
  // The furthest down the frame can start and still fit. On a screen 2400 pixels high with a
  // canvas of 1920 units, lowest is 1920 - 960 = 960, and fromTop turns pixel y 600 into (2400 -
  // 600) * 1920 / 2400 = 1440. The floor of 0 keeps the frame from starting above the top of a
  // canvas shorter than 960.
  const float lowest = std::max(canvasHeight - kForgeHeight, 0.f);
  const std::optional<StorageSpan> storage = FindStorage(panel);
  if (!storage) {
    UIKit::PlaceTopLeft(frame, {0, lowest}, {1080, kForgeHeight});
  } else if (storage->gridCentre < screenHeight / 2) {
    // Tabs that begin 1100 units down give a frame 1088 high. Tabs that begin at 900 would give
    // 888, so the maximum holds the frame at 960 and it reaches past their top edge.
    const float aboveTabs = fromTop(storage->top) - kGap;
    UIKit::PlaceTopLeft(frame, {0, 0}, {1080, std::max(kForgeHeight, aboveTabs)});
  } else {
    const float belowPages = fromTop(storage->bottom) + kGap;
    // With page buttons ending 1010 units down, the frame would like to start at 1022. A canvas of
    // 2400 units allows that, as lowest is 1440; one of 1920 does not, and the frame starts at
    // 960, over the buttons, so that its own lower edge stays on the canvas.
    UIKit::PlaceTopLeft(frame, {0, std::min(belowPages, lowest)}, {1080, kForgeHeight});
  }
}

}  // namespace

ItemGrid& ItemScreens::BuildGrid(eng::Scene& scene, UIKit& kit, eng::GameObject& parent,
                                 const std::string& name, eng::Vector2 topCentre, int width,
                                 int height) {
  return MakeGrid<ItemGrid>(scene, kit, parent, name, topCentre, width, height);
}

MapSearchLootGrid& ItemScreens::BuildSearchLootGrid(eng::Scene& scene, UIKit& kit,
                                                    eng::GameObject& parent,
                                                    const std::string& name, eng::Vector2 topCentre,
                                                    int width, int height) {
  return MakeGrid<MapSearchLootGrid>(scene, kit, parent, name, topCentre, width, height);
}

EquipSlot& ItemScreens::BuildEquipSlot(eng::Scene& scene, UIKit& kit, eng::GameObject& parent,
                                       const std::string& name, eng::Vector2 topCentre, int width,
                                       int height, ItemSubType subType,
                                       CharacterAttributePanel& screen) {
  EquipSlot& slot = MakeGrid<EquipSlot>(scene, kit, parent, name, topCentre, width, height);
  // These are set after MakeGrid has already given the slot its data and pointer hookup, so
  // nothing done in there may depend on the subtype or the screen.
  slot.itemSubType = subType;
  slot.characterAttributePanel = &screen;
  return slot;
}

ItemDescPanel& ItemScreens::BuildCard(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                      UIManager* panels) {
  const UITheme& theme = kit.Theme();
  eng::Image& background = kit.Panel(layer, "ItemDescPanel");
  eng::GameObject& root = background.GetGameObject();
  // Wired while inactive, so that it wakes with its references in place.
  root.SetActive(false);
  auto* rect = root.GetTransformAs<eng::RectTransform>();
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta({700, 400});
  auto& column = root.AddComponent<eng::VerticalLayoutGroup>();
  column.SetPadding({theme.padding, theme.padding, theme.padding, theme.padding});
  column.SetSpacing(12);
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(true);
  column.SetChildForceExpandWidth(true);
  column.SetChildForceExpandHeight(false);
  // Only the height is fitted. The card stays 700 wide and grows or shrinks with its text, so the
  // 400 set above is just a starting value.
  auto& fit = root.AddComponent<eng::ContentSizeFitter>();
  fit.SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);

  // The column stacks its children in the order they are created, so the order of these calls is
  // the order of the lines on the card. The texts start empty.
  auto label = [&](const std::string& name, Role role) -> eng::TextLabel& {
    eng::TextLabel& l = kit.Label(root, name, "", role);
    l.SetAlignment(eng::TextAnchor::UpperLeft);
    l.SetHorizontalOverflow(eng::HorizontalWrapMode::Wrap);
    l.SetRichText(true);
    return l;
  };
  auto& card = root.AddComponent<ItemDescPanel>(panels);
  card.layer = UILayer::Popup;
  card.usePanelAudio = false;
  card.usePanelAudioInitialized = true;
  card.ItemNameText = &label("Name", Role::Title);
  card.ItemTypeText = &label("Type", Role::Small);
  card.ItemTypeText->SetColor(theme.palette.mutedText);
  card.ItemRarityText = &label("Rarity", Role::Small);
  card.ItemWeaponStatsText = &label("Weapon", Role::Small);
  card.ItemWeaponStatsText->SetColor(theme.palette.accent);
  card.ItemDescText = &label("Description", Role::Body);
  eng::GameObject& priceRow = scene.CreateUIObject("PriceRow", root);
  auto& priceLine = priceRow.AddComponent<eng::HorizontalLayoutGroup>();
  priceLine.SetSpacing(12);
  priceLine.SetChildControlWidth(true);
  priceLine.SetChildControlHeight(true);
  // Without forced expansion the price stays next to its caption instead of being spread over the
  // row.
  priceLine.SetChildForceExpandWidth(false);
  eng::TextLabel& caption = kit.Label(priceRow, "Caption", "售价", Role::Small);
  caption.SetColor(theme.palette.mutedText);
  card.ItemPriceText = &kit.Label(priceRow, "Price", "", Role::Small);
  card.ItemPriceText->SetColor(theme.palette.warning);

  eng::GameObject& row = scene.CreateUIObject("Actions", root);
  auto& line = row.AddComponent<eng::HorizontalLayoutGroup>();
  line.SetSpacing(8);
  line.SetChildControlWidth(true);
  line.SetChildControlHeight(true);
  line.SetChildForceExpandWidth(true);
  line.SetChildForceExpandHeight(true);
  auto& rowSize = row.AddComponent<eng::LayoutElement>();
  // The minimum equals the preferred height, so the layout cannot squeeze the buttons below a
  // touch target when the text above them is long.
  rowSize.SetPreferredHeight(theme.minTouchTarget);
  rowSize.SetMinHeight(theme.minTouchTarget);
  auto action = [&](const std::string& name, const std::string& text,
                    UIKit::ButtonStyle style) -> eng::Button& {
    eng::Button& b = kit.Button(row, name, text, style);
    return b;
  };
  card.upgradeButton = &action("Upgrade", "强化", UIKit::ButtonStyle::Primary);
  card.collectButton = &action("Collect", "收藏", UIKit::ButtonStyle::Secondary);
  card.sellButton = &action("Sell", "出售", UIKit::ButtonStyle::Danger);
  card.useButton = &action("Use", "使用", UIKit::ButtonStyle::Primary);
  card.closeButton = &action("CloseCard", "关闭", UIKit::ButtonStyle::Secondary);
  // These are the three buttons whose caption the card holds a reference to; upgrade and close
  // keep the text given above. The search has to include inactive objects because the card's root
  // is still switched off here.
  for (eng::Button* b : {card.collectButton.Get(), card.sellButton.Get(), card.useButton.Get()}) {
    if (auto* text = b->GetGameObject().GetComponentInChildren<eng::TextLabel>(true)) {
      if (b == card.collectButton.Get()) card.collectButtonText = text;
      if (b == card.sellButton.Get()) card.sellButtonText = text;
      if (b == card.useButton.Get()) card.useButtonText = text;
    }
  }
  card.rarityConfig = RarityFromTheme(kit);
  card.affixTextColor = {0.95f, 0.75f, 0.25f, 1};
  root.SetActive(true);
  return card;
}

InventoryPanel& ItemScreens::BuildInventoryPanel(
    eng::Scene& scene, UIKit& kit, eng::GameObject& layer, InventoryManager* inventory,
    const std::shared_ptr<InventoryNavigation>& navigation, UIManager* panels) {
  const UITheme& theme = kit.Theme();
  const float m = 30;
  const float touch = theme.minTouchTarget;
  eng::GameObject& root = scene.CreateUIObject("InventoryPanel", layer);
  // Switched off until the end of the function, so that the panel and the storage view do not wake
  // before their buttons and grids are assigned.
  root.SetActive(false);
  UIKit::Stretch(root);
  kit.Background(root, "Background");
  auto& panel = root.AddComponent<InventoryPanel>(panels);
  // The root is made active below so that its components can wake; keeping the screen out of sight
  // at the start is left to the panel through this flag.
  panel.hideOnStart = true;

  PlacedText(kit, root, "Title", "仓库", Role::Title, {m, 24}, {600, touch});
  panel.closeButton = &PlacedButton(kit, root, "CloseInventory", "关闭", {1080 - m - 240, 24},
                                    {240, touch}, UIKit::ButtonStyle::Secondary);

  auto& view = root.AddComponent<InventoryViewController>();
  view.inventoryManager = inventory;
  view.navigation = navigation;
  // The order matters twice: it is the order on screen from left to right, and the assignments
  // after the loop pick the buttons by index. Moving a row here means moving its index there too.
  const std::array<std::pair<const char*, const char*>, 6> tabs = {{{"Consumable", "消耗品"},
                                                                    {"Equipment", "装备"},
                                                                    {"Material", "材料"},
                                                                    {"BuildingMaterial", "建材"},
                                                                    {"QuestItem", "任务"},
                                                                    {"Miscellaneous", "杂项"}}};
  std::array<eng::Button*, 6> tabButtons{};
  // Six tabs with five gaps of 12 between margins of 30: (1080 - 60 - 60) / 6 = 160. The last one
  // starts at 30 + 5 * 172 = 890 and ends at 1050, on the right margin.
  const float tabWidth = (1080 - 2 * m - 5 * 12) / 6;
  for (size_t i = 0; i < tabs.size(); ++i) {
    tabButtons[i] = &PlacedButton(kit, root, std::string("Tab") + tabs[i].first, tabs[i].second,
                                  {m + static_cast<float>(i) * (tabWidth + 12), 150},
                                  {tabWidth, touch}, UIKit::ButtonStyle::Secondary);
  }
  view.consumableButton = tabButtons[0];
  view.equipmentButton = tabButtons[1];
  view.materialButton = tabButtons[2];
  view.buildingMaterialButton = tabButtons[3];
  view.questItemButton = tabButtons[4];
  view.miscellaneousButton = tabButtons[5];

  // Six rows of 100 units run from 290 to 890, which leaves 20 units above the page buttons at
  // 910. Another row would cover them.
  ItemGrid& page = BuildGrid(scene, kit, root, "WarehouseGrid", {0, 290}, 8, 6);
  page.UseItemTypeFilter = true;
  view.inventoryGrid = &page;

  // Pages start at 30, 222, 414 and 606, a step of 192 for a width of 180. The next-page button
  // takes what is left: it starts at 798 and is 252 wide, so it also ends at 1050.
  for (int i = 0; i < 4; ++i) {
    view.warehousePageButtons.emplace_back(&PlacedButton(
        kit, root, "Page" + std::to_string(i + 1), "仓库" + std::to_string(i + 1),
        {m + static_cast<float>(i) * 192, 910}, {180, touch}, UIKit::ButtonStyle::Secondary));
  }
  view.nextPageButton =
      &PlacedButton(kit, root, "NextPage", "下一页", {m + 4 * 192, 910},
                    {1080 - 2 * m - 4 * 192, touch}, UIKit::ButtonStyle::Secondary);
  // Has to come after the tabs and page buttons are assigned, since it walks the references held
  // by the view.
  StyleStorageView(kit, view);

  PlacedText(kit, root, "BagTitle", "背包", Role::Body, {m, 1040}, {300, 100});
  view.bagTotalValueText = &PlacedText(kit, root, "BagValue", "总价值: 0", Role::Body, {400, 1040},
                                       {1080 - m - 400, 100}, eng::TextAnchor::MiddleRight);
  view.bagTotalValueText->SetColor(theme.palette.warning);
  // The bag ends at 1160 + 600 = 1760, just above the two buttons at 1790.
  ItemGrid& bag = BuildGrid(scene, kit, root, "BagGrid", {0, 1160}, 8, 6);
  view.bagGrid = &bag;

  // Two buttons with a gap of 20 between the margins: (1080 - 60 - 20) / 2 = 500, so the second
  // starts at 550.
  const float half = (1080 - 2 * m - 20) / 2;
  view.storeAllToWarehouseButton =
      &PlacedButton(kit, root, "StoreAll", "全部入库", {m, 1790}, {half, touch});
  view.sortWarehouseButton = &PlacedButton(kit, root, "Sort", "整理", {m + half + 20, 1790},
                                           {half, touch}, UIKit::ButtonStyle::Secondary);
  root.SetActive(true);
  return panel;
}

EquipUpgradePanel& ItemScreens::BuildForge(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                           UIManager* panels) {
  const UITheme& theme = kit.Theme();
  const float m = 32;
  const float touch = theme.minTouchTarget;
  // The panel covers the screen but takes no taps itself; its frame covers one half, the half
  // away from the storage that stones are dragged from.
  eng::GameObject& panelObject = scene.CreateUIObject("EquipUpgradePanel", layer);
  UIKit::Stretch(panelObject);
  panelObject.SetActive(false);
  eng::Image& background = kit.Panel(panelObject, "Frame");
  eng::GameObject& root = background.GetGameObject();
  // A first position only; the layOut callback moves and resizes the frame once the storage can be
  // measured.
  UIKit::PlaceTopLeft(root, {0, kForgeHeight}, {1080, kForgeHeight});
  auto& forge = panelObject.AddComponent<EquipUpgradePanel>(panels);
  forge.layer = UILayer::Popup;
  // The callback is stored in the forge and may run when the frame has been destroyed. It
  // therefore holds a Ref and does nothing if that has become null.
  const eng::Ref<eng::GameObject> frame(&root);
  forge.layOut = [frame](EquipUpgradePanel& panel) {
    if (eng::GameObject* f = frame.Get()) PlaceForgeFrame(panel, *f);
  };

  PlacedText(kit, root, "Title", "装备强化", Role::Title, {m, 20}, {600, touch});
  forge.closeButton = &PlacedButton(kit, root, "CloseForge", "关闭", {1080 - m - 220, 20},
                                    {220, touch}, UIKit::ButtonStyle::Secondary);
  eng::Image& icon = kit.Slot(root, "Icon");
  UIKit::PlaceTopLeft(icon.GetGameObject(), {m, 145}, {140, 140});
  eng::GameObject& iconImage = scene.CreateUIObject("Sprite", icon.GetGameObject());
  auto& sprite = iconImage.AddComponent<eng::Image>();
  // The picture lies over its slot and should not catch the pointer.
  sprite.SetRaycastTarget(false);
  forge.equipIcon = &sprite;
  // The slot is 140 units square, so a centred icon at this limit keeps a border of 10 on each
  // side.
  forge.equipIconMaxSize = {120, 120};
  forge.equipNameText = &PlacedText(kit, root, "Name", "", Role::Body, {200, 136}, {848, 62});
  // One line, never dropped for a few units of line height.
  forge.equipNameText->SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  forge.equipBasicText = &PlacedText(kit, root, "Basic", "", Role::Small, {200, 196}, {848, 104},
                                     eng::TextAnchor::UpperLeft);
  forge.equipBasicText->SetColor(theme.palette.mutedText);

  // Four rows a finger can clear: each row as tall as a touch target.
  const float rowHeight = touch;
  eng::GameObject& list = scene.CreateUIObject("Affixes", root);
  // The list starts at 300 and the stone text below is fixed at 775, which leaves 475 units. Four
  // rows with their gaps fit as long as the touch target is at most 112.75; a larger one in the
  // theme would push the rows into that text.
  UIKit::PlaceTopLeft(list, {m, 300}, {1080 - 2 * m, 4 * (rowHeight + 6)});
  auto& column = list.AddComponent<eng::VerticalLayoutGroup>();
  column.SetSpacing(6);
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(true);
  column.SetChildForceExpandWidth(true);
  column.SetChildForceExpandHeight(false);
  forge.affixListRoot = &list.GetTransform();
  UIKit* k = &kit;
  // The forge calls this later to make a row under the given parent, so the kit pointer and the
  // row height are captured by value: the locals they come from are gone by then.
  forge.affixRowTemplate = [k, rowHeight](eng::Scene& s,
                                          eng::Transform& parent) -> EquipAffixRowUI* {
    (void)s;
    eng::Image& rowBack = k->Slot(parent.GetGameObject(), "AffixRow");
    eng::GameObject& row = rowBack.GetGameObject();
    // Off until the row's component has its label, button and layout element, then switched on at
    // the end, in the same way as the panels.
    row.SetActive(false);
    auto& size = row.AddComponent<eng::LayoutElement>();
    // The column controls its children's height, so a size set on the row's rectangle would be
    // overwritten; the layout element is what decides it.
    size.SetPreferredHeight(rowHeight);
    size.SetMinHeight(rowHeight);
    eng::TextLabel& text = k->Label(row, "Text", "", Role::Body);
    text.SetRichText(true);
    text.SetAlignment(eng::TextAnchor::MiddleLeft);
    auto* textRect = text.GetGameObject().GetTransformAs<eng::RectTransform>();
    textRect->SetAnchors({0, 0}, {1, 1});
    textRect->SetOffsetMin({24, 0});
    // Keeps the text clear of the button: that is 220 wide and 4 from the right edge, so it takes
    // up 224 units and leaves a gap of 16.
    textRect->SetOffsetMax({-240, 0});
    eng::Button& clear = k->Button(row, "Clear", "清除", UIKit::ButtonStyle::Danger);
    auto* clearRect = clear.GetGameObject().GetTransformAs<eng::RectTransform>();
    clearRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    clearRect->SetPivot({1, 0.5f});
    clearRect->SetAnchoredPosition({-4, 0});
    // Centred vertically, so the 8 units taken off leave 4 above and 4 below.
    clearRect->SetSizeDelta({220, rowHeight - 8});
    auto& ui = row.AddComponent<EquipAffixRowUI>();
    ui.affixText = &text;
    ui.clearButton = &clear;
    ui.layoutElement = &size;
    row.SetActive(true);
    return &ui;
  };

  forge.stoneInfoText = &PlacedText(kit, root, "StoneInfo", "未放入升级石", Role::Small, {m, 775},
                                    {1080 - 2 * m, 52});
  forge.stoneInfoText->SetColor(theme.palette.accent);
  PlacedText(kit, root, "StoneTitle", "升级石", Role::Body, {m, 835}, {170, 100});
  // The sum turns a left edge into a top centre: -540 is the parent's left side, 200 the wanted
  // left edge and 150 half of three cells. The result of -190 puts the grid between 200 and 500,
  // short of the forge button at 530.
  ItemGrid& stones = BuildGrid(scene, kit, root, "StoneGrid", {-540 + 200 + 150, 835}, 3, 1);
  stones.UseItemTypeFilter = true;
  // Stones are accepted by item type, so this filter stops the other types but not a miscellaneous
  // item that is no stone.
  stones.AllowedItemType = ItemType::Miscellaneous;
  forge.stoneItemGrid = &stones;
  forge.upgradeButton =
      &PlacedButton(kit, root, "Forge", "铸造（100金币）", {530, 830}, {1080 - m - 530, touch});
  // The same lookup that the pooled item views use, so an item shows the same picture in the forge
  // as in a grid.
  forge.iconResolver = IconResolver(kit);
  panelObject.SetActive(true);
  return forge;
}

ItemScreens::Built ItemScreens::Build(eng::Scene& scene, UIKit& kit, eng::GameObject& canvas,
                                      eng::GameObject& baseLayer, eng::GameObject& popupLayer,
                                      InventoryManager* inventory,
                                      const std::shared_ptr<InventoryNavigation>& navigation,
                                      UIManager* panels) {
  Built built;
  built.inventoryPanel = &BuildInventoryPanel(scene, kit, baseLayer, inventory, navigation, panels);
  // BuildInventoryPanel returns just the panel, but it adds the storage view to the same object,
  // which is why the view can be fetched here.
  built.storage = built.inventoryPanel->GetGameObject().GetComponent<InventoryViewController>();
  // The forge and the card share the popup layer; the card is created second and so follows the
  // forge among the layer's children.
  built.forge = &BuildForge(scene, kit, popupLayer, panels);
  built.card = &BuildCard(scene, kit, popupLayer, panels);

  eng::GameObject& controllerObject = scene.CreateUIObject("InventoryController", canvas);
  UIKit::Stretch(controllerObject);
  // This object is active while it is put together, unlike the panels. The controller's inventory
  // and pools are still unset after Build and come from HandOver.
  auto& controller = controllerObject.AddComponent<InventoryController>();
  controller.itemDescPanel = built.card;
  eng::Image& mark =
      kit.Panel(controllerObject, InventoryHighlight::kObjectName, UIKit::PanelStyle::Accent);
  mark.SetColor({1, 1, 1, 0.35f});
  // The highlight lies over the cells during a drag; if it took the pointer, the grid beneath
  // would no longer be hit.
  mark.SetRaycastTarget(false);
  auto* markRect = mark.GetRectTransform();
  // With the anchor at the top-left corner and the pivot in the middle, the mark's position is
  // that of its centre, measured from the canvas corner.
  markRect->SetAnchors({0, 1}, {0, 1});
  markRect->SetPivot({0.5f, 0.5f});
  auto& highlight = controllerObject.AddComponent<InventoryHighlight>();
  highlight.highlighter = markRect;
  mark.GetGameObject().SetActive(false);
  built.controller = &controller;

  // The listener stays registered with the manager and may outlast the card, so it holds a Ref and
  // tests it. Closing a panel passes that panel's transform, and the card hides if it is hosted
  // there. Without a manager nothing is registered.
  if (panels != nullptr)
    panels->PanelClosing.Add([card = eng::Ref<ItemDescPanel>(built.card)](eng::Transform& host) {
      if (ItemDescPanel* shown = card.Get()) shown->HideIfHostedBy(host);
    });
  return built;
}

// Call this once the screens under the root exist, as objects added later are not reached. Fields
// are assigned as they stand, null included, so a second call with a partly filled Services clears
// what the first one set. Storage views are not visited; the inventory screen's view gets its
// inventory when it is built.
void ItemScreens::HandOver(eng::GameObject& root, const Services& services) {
  // The searches include inactive objects, since panels are usually hidden at the time they are
  // wired.
  for (ItemGrid* grid : root.GetComponentsInChildren<ItemGrid>(true)) grid->pools = services.pools;
  for (GridInteract* hookup : root.GetComponentsInChildren<GridInteract>(true))
    hookup->inventoryController = services.controller;
  for (InventoryController* controller : root.GetComponentsInChildren<InventoryController>(true)) {
    // The card reference is left alone here because Build has already set it.
    controller->inventoryManager = services.inventory;
    controller->pools = services.pools;
  }
  for (ItemDescPanel* card : root.GetComponentsInChildren<ItemDescPanel>(true)) {
    card->inventoryManager = services.inventory;
    card->resourceService = services.wallet;
    card->collectionBuffService = services.collection;
    card->pools = services.pools;
    card->notificationPanel = services.toasts;
  }
  for (EquipUpgradePanel* forge : root.GetComponentsInChildren<EquipUpgradePanel>(true)) {
    forge->resourceService = services.wallet;
    forge->inventoryManager = services.inventory;
    forge->playerManager = services.roster;
    forge->notificationPanel = services.toasts;
    forge->characterPanel = services.characterScreen;
    // FindStorage searches under this root for a visible storage view, so the root passed in must
    // contain the storage screens as well as the forge.
    forge->storageRoot = &root;
  }
  for (MapNodeSearchLootPanel* loot : root.GetComponentsInChildren<MapNodeSearchLootPanel>(true)) {
    loot->pools = services.pools;
    loot->inventoryManager = services.inventory;
    loot->collectionBuffService = services.collection;
  }
}

}  // namespace game
