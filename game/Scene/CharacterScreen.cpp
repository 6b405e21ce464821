/*
 * Lays out the character screen in code and connects its widgets to one CharacterAttributePanel.
 * Build creates the root inactive, adds the header itself, then lets helpers add the slots, the
 * attribute page, the skill page and the storage view, and activates the root only when all fields
 * are filled. The helpers return nothing to Build; they write straight into the panel, except
 * BuildStorage, whose controller Build picks up from the root afterwards. The constants below
 * stack the sections from top to bottom, so a change in one height usually means moving the
 * sections under it.
 */
#include "game/Scene/CharacterScreen.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipmentTextFormatter.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Scene/ItemScreens.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/AttributeItemUI.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/EquipSlot.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/UIKit.h"

namespace game {
namespace {

using Role = UITheme::TextRole;

constexpr float kMargin = 30;
// The usable width between the side margins, 1080 - 60 = 1020; the tables, tabs and page buttons
// all divide this.
constexpr float kWidth = 1080 - 2 * kMargin;
constexpr float kTableFont = 30;
constexpr float kTopBar = 24;
constexpr float kHeaderTop = 150;
constexpr float kSlotCaptionTop = 336;
constexpr float kSlotTop = 380;
constexpr float kPageTop = 696;
constexpr float kTableHeaderHeight = 44;
constexpr float kRowHeight = 44;
// Also sets the length of kShownStats. If this grew without new entries there, the list would
// still compile, and the extra rows would show the StatType whose value is zero.
constexpr int kRowsPerTable = 7;
// The last row keeps clear of its frame's bottom edge.
constexpr float kTableBottomPad = 14;
// 44 + 7 * 44 + 14 = 366. From kPageTop at 696 the page ends at 1062, ten units above the tabs at
// 1072, so another row needs the tabs and everything below them moved.
constexpr float kPageHeight = kTableHeaderHeight + kRowsPerTable * kRowHeight + kTableBottomPad;
constexpr float kTabTop = 1072;
constexpr float kGridTop = 1194;
constexpr float kPageButtonTop = 1806;

// Fourteen stats in two tables (Defense reads the same field as physical resistance).
constexpr std::array<StatType, 2 * kRowsPerTable> kShownStats = {StatType::MaxHealth,
                                                                 StatType::MaxMana,
                                                                 StatType::Attack,
                                                                 StatType::Intelligence,
                                                                 StatType::PhysicalResist,
                                                                 StatType::MagicResist,
                                                                 StatType::LifeSteal,
                                                                 StatType::CriticalRate,
                                                                 StatType::CriticalDamage,
                                                                 StatType::DodgeRate,
                                                                 StatType::AttackSpeedMultiplier,
                                                                 StatType::AttackInterval,
                                                                 StatType::AttackRange,
                                                                 StatType::MoveRange};

// Column widths of a table: caption, base, equipment, collection, total.
constexpr std::array<float, 5> kColumns = {160, 76, 80, 80, 84};
// The widths of kColumns are repeated here by hand, so change both together. They add up to 480,
// which leaves 1020 - 960 = 60 between the two tables.
constexpr float kTableGap = kWidth - 2 * (160 + 76 + 80 + 80 + 84);

// The common way to place a label on this screen. Raycasts are turned off so that a label never
// takes a tap from a control beneath it.
eng::TextLabel& Text(UIKit& kit, eng::GameObject& parent, const std::string& name,
                     const std::string& text, Role role, eng::Vector2 at, eng::Vector2 size,
                     eng::TextAnchor alignment = eng::TextAnchor::MiddleLeft) {
  eng::TextLabel& label =
      ItemScreens::PlacedText(kit, parent, name, text, role, at, size, alignment);
  label.SetRaycastTarget(false);
  // One line each: never dropped for a few units of line height.
  label.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  return label;
}

eng::Button& ButtonAt(UIKit& kit, eng::GameObject& parent, const std::string& name,
                      const std::string& label, eng::Vector2 at, eng::Vector2 size,
                      UIKit::ButtonStyle style = UIKit::ButtonStyle::Secondary) {
  return ItemScreens::PlacedButton(kit, parent, name, label, at, size, style);
}

// A bar with its caption on the left and its "current/max" drawn on the track.
CharacterAttributePanel::ResourceBarUI BuildBar(UIKit& kit, eng::GameObject& parent,
                                                const std::string& name, const std::string& caption,
                                                eng::Color colour, eng::Vector2 at, float width) {
  const UITheme& t = kit.Theme();
  constexpr float kCaption = 86;
  constexpr float kHeight = 52;
  Text(kit, parent, name + "Caption", caption, Role::Small, at, {kCaption, kHeight})
      .SetColor(t.palette.mutedText);
  // A darker shade of the colour, so that the light value reads on it as on the track.
  constexpr float kShade = 0.62f;
  // The bar starts empty and its alpha is fixed at 1. Only the colour channels are scaled, so a
  // channel of 0.5 becomes 0.31.
  eng::Image& fill =
      kit.Bar(parent, name, 0, {colour.r * kShade, colour.g * kShade, colour.b * kShade, 1});
  // Bar returns the fill image, while the object to place is two levels above it. This relies on
  // the nesting that the kit builds; another level in between would move the wrong object.
  eng::GameObject& bar = fill.GetTransform().Parent()->Parent()->GetGameObject();
  // The caption takes the first 86 units of `width` and the bar gets the rest. A bar at 560 with
  // width 490 therefore has its track from 646 to 1050.
  UIKit::PlaceTopLeft(bar, {at.x + kCaption, at.y}, {width - kCaption, kHeight});
  eng::TextLabel& value = kit.Label(bar, "Value", "0/0", Role::Small);
  UIKit::Stretch(value.GetGameObject());
  value.SetFontSize(kTableFont);
  value.SetBold(true);
  value.SetColor(t.palette.text);
  value.SetAlignment(eng::TextAnchor::MiddleCenter);
  value.SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  value.SetRaycastTarget(false);
  CharacterAttributePanel::ResourceBarUI built;
  built.fillImage = &fill;
  built.valueText = &value;
  return built;
}

// Places a cell at the top of its own row or header object, so callers pass only the horizontal
// position and the row itself carries the vertical one.
eng::TextLabel& TableText(UIKit& kit, eng::GameObject& parent, const std::string& name,
                          const std::string& text, float x, float width, float height,
                          eng::TextAnchor alignment) {
  eng::TextLabel& label =
      Text(kit, parent, name, text, Role::Small, {x, 0}, {width, height}, alignment);
  label.SetFontSize(kTableFont);
  return label;
}

// One table's column titles, at the top of the page.
void BuildTableHeader(UIKit& kit, eng::GameObject& page, int table, float left) {
  eng::GameObject& header =
      page.GetScene().CreateUIObject("TableHeader" + std::to_string(table), page);
  UIKit::PlaceTopLeft(header, {left, 0}, {kWidth / 2, kTableHeaderHeight});
  // Indexed by the loop over kColumns, so there must be a title for each width, in the same order.
  const char* titles[] = {"属性", "基础", "装备", "收藏", "总计"};
  float x = 0;
  for (size_t i = 0; i < kColumns.size(); ++i) {
    eng::TextLabel& title = TableText(
        kit, header, std::string("Title") + std::to_string(i), titles[i], x, kColumns[i],
        kTableHeaderHeight, i == 0 ? eng::TextAnchor::MiddleLeft : eng::TextAnchor::MiddleRight);
    title.SetColor(kit.Theme().palette.mutedText);
    x += kColumns[i];
  }
}

// Builds one stat's row: the caption, then four number cells which start empty and are handed to
// the row's AttributeItemUI. The component is also given the panel and its stat, which is how it
// can fill the cells later.
AttributeItemUI& BuildRow(UIKit& kit, eng::GameObject& page, CharacterAttributePanel& panel,
                          StatType stat, eng::Vector2 at) {
  const UITheme& t = kit.Theme();
  eng::GameObject& row = page.GetScene().CreateUIObject("Attribute" + StatTypeName(stat), page);
  // Half the width less half the gap, 510 - 30 = 480, which is exactly the sum of the columns.
  UIKit::PlaceTopLeft(row, at, {kWidth / 2 - kTableGap / 2, kRowHeight});
  auto& item = row.AddComponent<AttributeItemUI>();
  item.characterAttributePanel = &panel;
  item.statType = stat;
  float x = 0;
  TableText(kit, row, "Caption", EquipmentTextFormatter::GetStatDisplayName(stat), x, kColumns[0],
            kRowHeight, eng::TextAnchor::MiddleLeft)
      .SetColor(t.palette.mutedText);
  x += kColumns[0];
  // Each call moves the shared `x` on by its column's width, so the calls below must stay in
  // column order. They put the cells at 160, 236, 316 and 396, and the last one ends at 480.
  const auto value = [&](const char* name, size_t column, eng::Color colour) -> eng::TextLabel& {
    eng::TextLabel& label = TableText(kit, row, name, "", x, kColumns[column], kRowHeight,
                                      eng::TextAnchor::MiddleRight);
    label.SetColor(colour);
    x += kColumns[column];
    return label;
  };
  item.BasestatValueText = &value("Base", 1, t.palette.text);
  item.EquipModifyValueText = &value("Equipment", 2, t.palette.success);
  item.CollectionModifyValueText = &value("Collection", 3, t.palette.accent);
  item.TotalValueText = &value("Total", 4, t.palette.text);
  return item;
}

// Places two tables side by side on one page object. Each table's backing is created before its
// header and rows, since later siblings draw on top.
void BuildAttributePage(UIKit& kit, eng::GameObject& root, CharacterAttributePanel& panel) {
  eng::GameObject& page = root.GetScene().CreateUIObject("AttributePanel", root);
  UIKit::PlaceTopLeft(page, {kMargin, kPageTop}, {kWidth, kPageHeight});
  // The right table starts at 510 + 30 = 540 within the page.
  const float right = kWidth / 2 + kTableGap / 2;
  for (int table = 0; table < 2; ++table) {
    const float left = table == 0 ? 0 : right;
    eng::Image& back = kit.Panel(page, "Table" + std::to_string(table), UIKit::PanelStyle::Slot);
    // The backing reaches ten units past the columns on both sides: -10 to 490 for the left table
    // and 530 to 1030 for the right one, which leaves 40 between them.
    UIKit::PlaceTopLeft(back.GetGameObject(), {left - 10, 0},
                        {kWidth / 2 - kTableGap / 2 + 20, kPageHeight});
    back.SetRaycastTarget(false);
    BuildTableHeader(kit, page, table, left);
  }
  for (size_t i = 0; i < kShownStats.size(); ++i) {
    const int table = static_cast<int>(i) / kRowsPerTable;
    const int line = static_cast<int>(i) % kRowsPerTable;
    BuildRow(kit, page, panel, kShownStats[i],
             {table == 0 ? 0 : right, kTableHeaderHeight + line * kRowHeight});
  }
  // Both fields name the same object, because the rows are direct children of the page and have no
  // container of their own.
  panel.attributePanel = &page;
  panel.attributeItemsOBJ = &page;
}

// Fills the same rectangle as the attribute page, so the panel can swap one for the other through
// attributePanel and skillPanel. The text is on the left, with the gold line and the upgrade
// button in a column on the right.
void BuildSkillPage(UIKit& kit, eng::GameObject& root, CharacterAttributePanel& panel) {
  const UITheme& t = kit.Theme();
  eng::Image& back = kit.Panel(root, "SkillPanel", UIKit::PanelStyle::Slot);
  eng::GameObject& page = back.GetGameObject();
  UIKit::PlaceTopLeft(page, {kMargin, kPageTop}, {kWidth, kPageHeight});
  const float buttonWidth = 300;
  eng::TextLabel& text = kit.Label(page, "SkillText", "", Role::Small);
  // The width leaves the button column and three gaps of 24: 1020 - 300 - 72 = 648. The text ends
  // at 672 and the button starts at 696.
  UIKit::PlaceTopLeft(text.GetGameObject(), {24, 16},
                      {kWidth - buttonWidth - 3 * 24, kPageHeight - 32});
  text.SetFontSize(kTableFont);
  text.SetAlignment(eng::TextAnchor::UpperLeft);
  // Long descriptions wrap at the width and are cut off at the bottom, so they cannot run over the
  // tabs below the page.
  text.SetHorizontalOverflow(eng::HorizontalWrapMode::Wrap);
  text.SetVerticalOverflow(eng::VerticalWrapMode::Truncate);
  text.SetRaycastTarget(false);
  panel.skillText = &text;
  // Starts with the panel's unavailable caption; the label inside is passed on below so that the
  // panel can change it.
  eng::Button& upgrade =
      ButtonAt(kit, page, "SkillUpgradeButton", panel.skillUpgradeUnavailableLabel,
               {kWidth - buttonWidth - 24, kPageHeight - t.minTouchTarget - 24},
               {buttonWidth, t.minTouchTarget}, UIKit::ButtonStyle::Primary);
  panel.skillUpgradeButton = &upgrade;
  // Sits 60 above the button and is 52 high, which leaves a gap of 8.
  eng::TextLabel& gold = Text(kit, page, "Gold", "", Role::Small,
                              {kWidth - buttonWidth - 24, kPageHeight - t.minTouchTarget - 24 - 60},
                              {buttonWidth, 52}, eng::TextAnchor::MiddleCenter);
  gold.SetFontSize(kTableFont);
  gold.SetColor(t.palette.warning);
  panel.goldText = &gold;
  // The argument `true` includes inactive objects. It is needed because the root is still switched
  // off while the screen is built, and a search of active objects alone would find no label.
  panel.skillUpgradeButtonText =
      upgrade.GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
  panel.skillPanel = &page;
}

// The equipment slots in one row under their captions; the accessory sits under the belt.
void BuildSlots(eng::Scene& scene, UIKit& kit, eng::GameObject& root,
                CharacterAttributePanel& panel) {
  // One row of data per slot. The member pointer names the panel field that receives the slot, so
  // the loop can fill six different fields with the same code.
  struct SlotLayout {
    const char* name;
    const char* caption;
    ItemSubType subType;
    float left;
    float top;
    int width;
    int height;
    eng::Ref<EquipSlot> CharacterAttributePanel::*field;
  };
  const SlotLayout slots[] = {
      {"WeaponSlot", "武器", ItemSubType::Weapon, 30, kSlotTop, 1, 3,
       &CharacterAttributePanel::weaponEquipSlot},
      {"HelmetSlot", "头盔", ItemSubType::Helmet, 160, kSlotTop, 2, 2,
       &CharacterAttributePanel::helmetEquipSlot},
      {"VestSlot", "护甲", ItemSubType::Vest, 390, kSlotTop, 2, 2,
       &CharacterAttributePanel::vestSlot},
      {"BagSlot", "背包", ItemSubType::Bag, 620, kSlotTop, 2, 2, &CharacterAttributePanel::bagSlot},
      {"BeltSlot", "腰带", ItemSubType::Belt, 850, kSlotTop, 2, 1,
       &CharacterAttributePanel::beltSlot},
      {"AccessorySlot", "饰品", ItemSubType::Accessory, 850, kSlotTop + 154, 1, 1,
       &CharacterAttributePanel::accessorySlot},
  };
  for (const SlotLayout& s : slots) {
    // Slot sizes are in grid tiles, so the width in canvas units follows the item grid's tile
    // width.
    const float width = static_cast<float>(s.width) * ItemGrid::tileSizeWidth;
    // The caption takes the 380 - 336 = 44 units directly above its slot. For the accessory at 534
    // that is 490 to 534, so the belt above it has 110 units of height before it meets the
    // caption.
    eng::TextLabel& caption =
        Text(kit, root, std::string(s.name) + "Caption", s.caption, Role::Small,
             {s.left, s.top - (kSlotTop - kSlotCaptionTop)}, {200, kSlotTop - kSlotCaptionTop});
    caption.SetFontSize(kTableFont);
    caption.SetColor(kit.Theme().palette.mutedText);
    // The x value is the slot's centre measured from the canvas middle at 540, not its left edge.
    // If a tile were 100 wide, the two-tile belt at left 850 would have its centre at 950 and pass
    // 410.
    EquipSlot& slot =
        ItemScreens::BuildEquipSlot(scene, kit, root, s.name, {s.left + width / 2 - 540, s.top},
                                    s.width, s.height, s.subType, panel);
    panel.*(s.field) = &slot;
  }
}

// The storage view: category tabs with the bag among them, one grid, the page buttons.
void BuildStorage(eng::Scene& scene, UIKit& kit, eng::GameObject& root,
                  const CharacterScreen::Services& services) {
  const UITheme& t = kit.Theme();
  const float touch = t.minTouchTarget;
  // Added to the screen's root and not to a child, because Build looks for it there once this
  // function returns.
  auto& view = root.AddComponent<InventoryViewController>();
  view.inventoryManager = services.inventory;
  view.navigation = services.navigation;
  view.showBagButton = true;
  view.showBagTotalValueByDefault = false;
  const std::pair<const char*, const char*> tabs[] = {
      {"Equipment", "装备"},        {"Bag", "背包"},
      {"Consumable", "消耗品"},     {"Material", "材料"},
      {"BuildingMaterial", "建材"}, {"QuestItem", "任务"},
      {"Miscellaneous", "杂项"}};
  constexpr int kTabs = 7;
  const float gap = 10;
  // Seven tabs share what six gaps of 10 leave: 960 / 7, about 137 each. The last one ends at the
  // right margin, 1050.
  const float tabWidth = (kWidth - (kTabs - 1) * gap) / kTabs;
  std::array<eng::Button*, kTabs> buttons{};
  for (int i = 0; i < kTabs; ++i) {
    buttons[static_cast<size_t>(i)] =
        &ButtonAt(kit, root, std::string("Tab") + tabs[i].first, tabs[i].second,
                  {kMargin + static_cast<float>(i) * (tabWidth + gap), kTabTop}, {tabWidth, touch});
    // Three characters must fit a seventh of the width.
    if (auto* label =
            buttons[static_cast<size_t>(i)]->GetGameObject().GetComponentInChildren<eng::TextLabel>(
                true))
      label->SetFontSize(t.fontSizes.small + 2);
  }
  // Assigned by position in `tabs`, so reordering that list means changing these indices too;
  // otherwise a button would carry one category's caption and open another.
  view.equipmentButton = buttons[0];
  view.bagButton = buttons[1];
  view.consumableButton = buttons[2];
  view.materialButton = buttons[3];
  view.buildingMaterialButton = buttons[4];
  view.questItemButton = buttons[5];
  view.miscellaneousButton = buttons[6];
  // The bag's value replaces the tabs while read-only (the tabs are hidden then).
  view.bagTotalValueText = &Text(kit, root, "BagValue", "总价值: 0", Role::Body, {kMargin, kTabTop},
                                 {kWidth, touch}, eng::TextAnchor::MiddleRight);
  view.bagTotalValueText->SetColor(t.palette.warning);

  ItemGrid& grid = ItemScreens::BuildGrid(scene, kit, root, "StorageGrid", {0, kGridTop}, 8, 6);
  // The tabs share this single grid, so it is the filter that limits it to the chosen category.
  grid.UseItemTypeFilter = true;
  view.inventoryGrid = &grid;
  // Appended in order, so index 0 is the button of the first warehouse page. The buttons are 180
  // wide at a step of 192, starting at 30, 222, 414 and 606.
  for (int i = 0; i < 4; ++i) {
    view.warehousePageButtons.emplace_back(
        &ButtonAt(kit, root, "Page" + std::to_string(i + 1), "仓库" + std::to_string(i + 1),
                  {kMargin + static_cast<float>(i) * 192, kPageButtonTop}, {180, touch}));
  }
  // Takes the fifth place in the row and the width that remains, 1020 - 768 = 252, so it runs from
  // 798 to 1050.
  view.nextPageButton = &ButtonAt(kit, root, "NextPage", "下一页",
                                  {kMargin + 4 * 192, kPageButtonTop}, {kWidth - 4 * 192, touch});
  // Comes last because it works on the view's widgets, which have to be assigned by then.
  ItemScreens::StyleStorageView(kit, view);
}

}  // namespace

// The caller keeps ownership of the kit and the services: the panel and the storage view are given
// pointers to them, so these must outlive the screen. The shared navigation is the exception, held
// through its shared_ptr.
CharacterAttributePanel& CharacterScreen::Build(eng::Scene& scene, UIKit& kit,
                                                eng::GameObject& layer, const Services& services) {
  const UITheme& t = kit.Theme();
  const float touch = t.minTouchTarget;
  eng::GameObject& root = scene.CreateUIObject("CharacterAttributePanel", layer);
  // Wired while inactive, so that it wakes with its references in place.
  root.SetActive(false);
  UIKit::Stretch(root);
  // Created first so that it lies behind all the widgets added after it.
  kit.Background(root, "Background");
  auto& panel = root.AddComponent<CharacterAttributePanel>(services.ui);
  panel.kit = &kit;
  panel.playerManager = services.roster;
  panel.resourceService = services.wallet;
  // Lets the root be activated at the end of Build, so that the panel wakes, without leaving the
  // screen open.
  panel.hideOnStart = true;
  // Above the party screen that opens it; the item card rises above it when shown.
  panel.layer = UILayer::Popup;

  // Browse, pages and close.
  const float buttonWidth = 170;
  // With a width of 170 and a gap of 22 the four buttons start at 30, 222, 414 and 606 and end at
  // 776, clear of the close button at 830.
  const float gap = 22;
  panel.previousButton =
      &ButtonAt(kit, root, "PreviousButton", "上一位", {kMargin, kTopBar}, {buttonWidth, touch});
  panel.nextButton = &ButtonAt(kit, root, "NextButton", "下一位",
                               {kMargin + buttonWidth + gap, kTopBar}, {buttonWidth, touch});
  panel.attributeButton =
      &ButtonAt(kit, root, "AttributeButton", "属性", {kMargin + 2 * (buttonWidth + gap), kTopBar},
                {buttonWidth, touch});
  panel.skillButton = &ButtonAt(kit, root, "SkillButton", "技能",
                                {kMargin + 3 * (buttonWidth + gap), kTopBar}, {buttonWidth, touch});
  panel.closeButton =
      &ButtonAt(kit, root, "CloseButton", "关闭", {1080 - kMargin - 220, kTopBar}, {220, touch});

  // Portrait, name, level and class, the bars.
  const float portrait = 170;
  eng::Image& frame = kit.Slot(root, "PortraitFrame");
  UIKit::PlaceTopLeft(frame.GetGameObject(), {kMargin, kHeaderTop}, {portrait, portrait});
  eng::GameObject& iconObject = scene.CreateUIObject("Portrait", frame.GetGameObject());
  UIKit::Stretch(iconObject, 14);
  auto& icon = iconObject.AddComponent<eng::Image>();
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);
  panel.characterIcon = &icon;
  const float infoLeft = kMargin + portrait + t.spacing;
  // The width is whatever remains up to x 540, so the name ends 20 before the bars at 560 for any
  // theme spacing.
  panel.characterNameText =
      &Text(kit, root, "Name", "", Role::Title, {infoLeft, kHeaderTop}, {540 - infoLeft, 80});
  panel.characterLevelText =
      &Text(kit, root, "Level", "", Role::Body, {infoLeft, kHeaderTop + 92}, {130, 60});
  panel.characterLevelText->SetColor(t.palette.accent);
  panel.characterClassText = &Text(kit, root, "Class", "", Role::Body,
                                   {infoLeft + 140, kHeaderTop + 92}, {540 - infoLeft - 140, 60});
  panel.characterClassText->SetColor(t.palette.mutedText);
  const float barsLeft = 560;
  const float barsWidth = 1080 - kMargin - barsLeft;
  // The bars are 52 high at a step of 60, so the third ends at 150 + 120 + 52 = 322, above the
  // slot captions at 336.
  panel.healthBar = BuildBar(kit, root, "HealthBar", "生命", t.palette.success,
                             {barsLeft, kHeaderTop}, barsWidth);
  panel.manaBar = BuildBar(kit, root, "ManaBar", "能量", t.RarityColor(Rarity::Rare),
                           {barsLeft, kHeaderTop + 60}, barsWidth);
  panel.expBar = BuildBar(kit, root, "ExpBar", "经验", t.palette.accent,
                          {barsLeft, kHeaderTop + 120}, barsWidth);

  BuildSlots(scene, kit, root, panel);
  BuildAttributePage(kit, root, panel);
  BuildSkillPage(kit, root, panel);
  BuildStorage(scene, kit, root, services);
  // Must follow BuildStorage, which adds this component; before that the lookup would find
  // nothing.
  panel.inventoryViewController = root.GetComponent<InventoryViewController>();

  // Wakes the components, so any new reference has to be set above this line.
  root.SetActive(true);
  return panel;
}

}  // namespace game
