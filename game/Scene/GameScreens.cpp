/*
 * Builds the widget trees of the game's screens under the canvas's three layers and connects them
 * to the services held by one GameRoot. The smaller builders create a single panel and fill in its
 * widget fields; Build calls them, then assigns services, links panels to each other and finally
 * gives the mode controller its references. The order matters: objects made later on a layer lie
 * in front of earlier siblings, the toasts are made late and handed back to screens that already
 * exist, and the item hand-over that starts at the canvas has to follow the screens that hold
 * items.
 */
#include "game/Scene/GameScreens.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetDatabase.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/Ads/AdService.h"
#include "game/Ads/DesktopAdNetworkSdk.h"
#include "game/Audio/AudioManager.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingCatalogSO.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/PlayerManager.h"
#include "game/Flow/BattleModeController.h"
#include "game/Flow/MapController.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapSelectionSO.h"
#include "game/Scene/BattleScreens.h"
#include "game/Scene/CharacterScreen.h"
#include "game/Scene/GameRoot.h"
#include "game/Scene/ItemScreens.h"
#include "game/Scene/MapScreens.h"
#include "game/Session/LoginService.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/AttributeItemUI.h"
#include "game/UI/BattleHUDPanel.h"
#include "game/UI/BattleResultPanel.h"
#include "game/UI/BattleStartPromptPanel.h"
#include "game/UI/BlackMarket/BlackMarketPanel.h"
#include "game/UI/Buildings/BuildingCollectionPanel.h"
#include "game/UI/Buildings/BuildingViewTemplates.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/DebugPanel.h"
#include "game/UI/DebugPanelToggle.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Login/LoginHomePage.h"
#include "game/UI/MainMenuPanel.h"
#include "game/UI/Maps/MapDescPanel.h"
#include "game/UI/Maps/MapEnemyPreviewPanel.h"
#include "game/UI/Maps/MapNodeActionPanel.h"
#include "game/UI/Maps/MapNodeSearchLootPanel.h"
#include "game/UI/Maps/MapsPanel.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/NotificationToastItem.h"
#include "game/UI/RecruitPanel.h"
#include "game/UI/RedDot/RedDotView.h"
#include "game/UI/ResourcePanel.h"
#include "game/UI/SettingsPanel.h"
#include "game/UI/SimulatedAdOverlay.h"
#include "game/UI/TeamPanel.h"
#include "game/UI/UIKit.h"
#include "game/UI/UIManager.h"
#include "game/UI/UIPanelRegistry.h"

namespace game {
namespace {

using Role = UITheme::TextRole;

// Both pointers are dereferenced without a check, so the root must already have its canvas and the
// canvas must have a child with exactly this name.
eng::GameObject& LayerOf(GameRoot& root, const char* name) { return *root.canvas->FindChild(name); }

// How far above the middle of the layout the toast column starts.
constexpr float kToastTopAboveMiddle = 500;

// The menu's live buttons in their order, three to a row from the top of its bar.
void LayOutMenu(MainMenuPanel& menu, const UITheme& t) {
  // The button height and width use the same formulas as BuildMenu, so a change to the touch
  // factor, the column count or the width has to be made in both places or the buttons jump in
  // size when this runs.
  const float touch = t.minTouchTarget * 1.15f;
  const float pad = t.padding;
  const int columns = 3;
  const float width = (1080 - 2 * pad - (columns - 1) * t.spacing) / columns;
  int i = 0;
  for (eng::Ref<eng::Button>* ref :
       {&menu.mapsButton, &menu.inventoryButton, &menu.warehouseButton, &menu.teamButton,
        &menu.characterButton, &menu.recruitButton, &menu.blackMarketButton, &menu.buildingButton,
        &menu.settingsButton}) {
    eng::Button* button = ref->Get();
    // A button that is unset or switched off takes no slot: the index stays where it is, so the
    // next live button closes the gap.
    if (!button || !button->GetGameObject().ActiveSelf()) continue;
    // The slot index gives the column by remainder and the row by division. Index 4, the fifth
    // live button, lands in column 1 of row 1, the middle of the second row.
    UIKit::PlaceTopLeft(
        button->GetGameObject(),
        {pad + (i % columns) * (width + t.spacing), pad + (i / columns) * (touch + t.spacing)},
        {width, touch});
    ++i;
  }
  // Adding columns - 1 before dividing rounds up: eight buttons give 10 / 3 = 3 rows, six give 8 /
  // 3 = 2. The width delta stays 0 because the bar is anchored to both sides of its layer, and the
  // bottom pivot makes a height change move only the top edge.
  const int rows = (i + columns - 1) / columns;
  menu.GetGameObject().GetTransformAs<eng::RectTransform>()->SetSizeDelta(
      {0, rows * touch + (rows - 1) * t.spacing + 2 * pad});
}

}  // namespace

// Used twice: for the panel Build makes at the start and for one the menu's factory makes later,
// so a service added to the struct must be assigned here to reach both.
void GameScreens::CollectionServices::HandTo(BuildingCollectionPanel& panel) const {
  panel.buildingManager = buildings;
  panel.inventoryManager = inventory;
  panel.resourceService = wallet;
  panel.collectionBuffService = collection;
}

// The ui member is not passed on here. It is kept in the struct for the menu's factory, which
// needs the panel manager when it builds the panel, before this call.
void GameScreens::MarketServices::HandTo(BlackMarketPanel& panel) const {
  panel.marketManager = market;
  panel.inventoryManager = inventory;
  panel.notificationPanel = toasts;
}

// Leaves the panel's notificationPanel alone, because the toasts do not exist yet when Build calls
// this; Build assigns it afterwards.
void GameScreens::HandOver(RecruitPanel& recruit, const GameRoot& root) {
  recruit.playerManager = root.roster;
  recruit.resourceService = root.resources;
  recruit.buildingManager = root.buildings;
  recruit.inventoryManager = root.inventory;
}

// The rows are found by searching below the panel, inactive ones included, so they must exist
// before this call; a row added later gets no collection service. The panel's own services come in
// through CharacterScreen::Build instead.
void GameScreens::HandOver(CharacterAttributePanel& character, const GameRoot& root) {
  for (AttributeItemUI* row :
       character.GetGameObject().GetComponentsInChildren<AttributeItemUI>(true))
    row->collectionBuffService = root.collection;
}

// Makes a full-layer root holding one column, and gives the panel a template function instead of a
// prepared toast: each call builds a new card under the parent it is given and returns its item
// with the group and text already set.
NotificationPanel& GameScreens::BuildToasts(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                            UIManager* panels) {
  const UITheme& t = kit.Theme();
  eng::GameObject& root = scene.CreateUIObject("NotificationPanel", layer);
  UIKit::Stretch(root);
  auto& panel = root.AddComponent<NotificationPanel>(panels);
  eng::GameObject& list = scene.CreateUIObject("Messages", root);
  // From a little above the middle down: below the title bars and tab rows of the screens laid
  // from the top and of the cards centred on a tall screen, clear of their close buttons. Each
  // toast is as tall as its wrapped text, the next one under it.
  auto* rect = list.GetTransformAs<eng::RectTransform>();
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // With the pivot on the top edge, the position names where the column starts and the height
  // hangs down from there: 1000 units from 500 above the middle reach 500 below it.
  rect->SetPivot({0.5f, 1.f});
  rect->SetAnchoredPosition({0, kToastTopAboveMiddle});
  rect->SetSizeDelta({900, 1000});
  auto& column = list.AddComponent<eng::VerticalLayoutGroup>();
  column.SetSpacing(t.spacing);
  // The column sets each toast's width and height from its layout values. Forced height expansion
  // is off, since otherwise a single toast would be stretched over the column's whole 1000 units.
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(true);
  column.SetChildForceExpandHeight(false);
  panel.root = &root;
  panel.messageRoot = &list.GetTransform();
  // The template keeps this pointer and uses it whenever a toast is made, long after this function
  // has returned, so the kit must outlive the panel.
  UIKit* k = &kit;
  panel.messageTemplate = [k](eng::Scene&, eng::Transform& parent) -> NotificationToastItem* {
    const UITheme& theme = k->Theme();
    eng::Image& card = k->Panel(parent.GetGameObject(), "Toast", UIKit::PanelStyle::Accent);
    // Toasts lie over the other screens, so the card, the text and the whole group are all kept
    // out of hit testing; otherwise a message would swallow touches meant for the buttons under
    // it.
    card.SetRaycastTarget(false);
    card.GetGameObject().GetTransformAs<eng::RectTransform>()->SetSizeDelta(
        {900, theme.minTouchTarget});
    auto& lines = card.GetGameObject().AddComponent<eng::VerticalLayoutGroup>();
    const float inset = theme.padding / 2;
    lines.SetPadding({theme.padding, theme.padding, inset, inset});
    lines.SetChildControlWidth(true);
    lines.SetChildControlHeight(true);
    lines.SetChildForceExpandHeight(false);
    lines.SetChildAlignment(eng::TextAnchor::MiddleCenter);
    // Holds a one-line toast at touch height, while wrapped text that needs more room can still
    // make the card grow, because this is a minimum and not a fixed size.
    card.GetGameObject().AddComponent<eng::LayoutElement>().SetMinHeight(theme.minTouchTarget);
    auto& group = card.GetGameObject().AddComponent<eng::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    eng::TextLabel& text = k->Label(card.GetGameObject(), "Label", "", Role::Body);
    text.SetAlignment(eng::TextAnchor::MiddleCenter);
    text.SetHorizontalOverflow(eng::HorizontalWrapMode::Wrap);
    text.SetColor(theme.palette.accentText);
    text.SetRaycastTarget(false);
    auto& toast = card.GetGameObject().AddComponent<NotificationToastItem>();
    toast.canvasGroup = &group;
    toast.messageText = &text;
    return &toast;
  };
  return panel;
}

// Placement is from the left edge of the 1080-wide layout, so the chip's right margin is made by
// subtracting the padding and its own width of 380. The panel gets no resource service here; Build
// assigns it, and the label starts at \"0\".
ResourcePanel& GameScreens::BuildGold(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                      UIManager* panels) {
  const UITheme& t = kit.Theme();
  eng::GameObject& root = scene.CreateUIObject("ResourcePanel", layer);
  UIKit::PlaceTopLeft(root, {1080 - t.padding - 380, t.padding}, {380, t.minTouchTarget});
  auto& chip = kit.Panel(root, "Chip");
  UIKit::Stretch(chip.GetGameObject());
  eng::Image& coin = kit.Icon(chip.GetGameObject(), "Coin", "🪙", 72, "金", t.palette.warning);
  UIKit::PlaceTopLeft(coin.GetGameObject(), {t.padding / 2, (t.minTouchTarget - 72) / 2}, {72, 72});
  eng::TextLabel& gold = kit.Label(chip.GetGameObject(), "Gold", "0", Role::Title);
  // The text starts at 96 and the coin ends at half the padding plus 72, so the two stay apart as
  // long as the padding is at most 48. The width ends the text half a padding before the chip's
  // right edge.
  UIKit::PlaceTopLeft(gold.GetGameObject(), {96, 0}, {380 - 96 - t.padding / 2, t.minTouchTarget});
  gold.SetAlignment(eng::TextAnchor::MiddleRight);
  auto& panel = root.AddComponent<ResourcePanel>(panels);
  panel.goldText = &gold;
  return panel;
}

// Places all nine buttons in table order, which makes the bar complete on its own. Build later
// hides a button and calls LayOutMenu, which uses a different order, so the positions set here are
// not the ones the full game ends up with.
MainMenuPanel& GameScreens::BuildMenu(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                      UIManager* panels) {
  const UITheme& t = kit.Theme();
  const float touch = t.minTouchTarget * 1.15f;
  const float pad = t.padding;
  const int columns = 3;
  // What is left after two side paddings and two gaps is split in three. With a padding of 30 and
  // a spacing of 15, for example, that is (1080 - 60 - 30) / 3 = 330, and the third button runs
  // from 720 to 1050, leaving 30 on the right.
  const float width = (1080 - 2 * pad - (columns - 1) * t.spacing) / columns;
  const float height = 3 * touch + 2 * t.spacing + 2 * pad;
  eng::GameObject& root = scene.CreateUIObject("MainMenuPanel", layer);
  auto& rect = *root.GetTransformAs<eng::RectTransform>();
  // Anchored to both bottom corners with a bottom pivot, the bar follows the layer's width and
  // sits on its lower edge at any screen height.
  rect.SetAnchors({0, 0}, {1, 0});
  rect.SetPivot({0.5f, 0});
  rect.SetAnchoredPosition({0, 0});
  rect.SetSizeDelta({0, height});
  auto& bar = kit.Panel(root, "Bar");
  UIKit::Stretch(bar.GetGameObject());
  auto& menu = root.AddComponent<MainMenuPanel>(panels);
  // Each entry carries a pointer to the menu field its button belongs in, so one loop can create,
  // place and store them all. A new button needs an entry here and also a place in LayOutMenu's
  // list, or it keeps its old position when the others are moved.
  struct Entry {
    const char* name;
    const char* label;
    eng::Ref<eng::Button> MainMenuPanel::*field;
    UIKit::ButtonStyle style;
  };
  const Entry entries[] = {
      {"Maps", "出发远征", &MainMenuPanel::mapsButton, UIKit::ButtonStyle::Primary},
      {"Inventory", "背包仓库", &MainMenuPanel::inventoryButton, UIKit::ButtonStyle::Secondary},
      {"BlackMarket", "黑市", &MainMenuPanel::blackMarketButton, UIKit::ButtonStyle::Secondary},
      {"Building", "建筑收藏", &MainMenuPanel::buildingButton, UIKit::ButtonStyle::Secondary},
      {"Team", "队伍", &MainMenuPanel::teamButton, UIKit::ButtonStyle::Secondary},
      {"Recruit", "招募", &MainMenuPanel::recruitButton, UIKit::ButtonStyle::Secondary},
      {"Character", "角色", &MainMenuPanel::characterButton, UIKit::ButtonStyle::Secondary},
      {"Warehouse", "仓库", &MainMenuPanel::warehouseButton, UIKit::ButtonStyle::Secondary},
      {"Settings", "设置", &MainMenuPanel::settingsButton, UIKit::ButtonStyle::Secondary},
  };
  int i = 0;
  for (const Entry& e : entries) {
    eng::Button& button =
        kit.Button(bar.GetGameObject(), std::string(e.name) + "Button", e.label, e.style);
    const int row = i / columns;
    const int column = i % columns;
    UIKit::PlaceTopLeft(button.GetGameObject(),
                        {pad + column * (width + t.spacing), pad + row * (touch + t.spacing)},
                        {width, touch});
    menu.*(e.field) = &button;
    ++i;
  }
  return menu;
}

SettingsPanel& GameScreens::BuildSettings(eng::Scene& scene, UIKit& kit, eng::GameObject& layer,
                                          UIManager* panels) {
  const UITheme& t = kit.Theme();
  const float pad = t.padding;
  const float touch = t.minTouchTarget;
  const eng::Vector2 size{900, 1440};
  eng::GameObject& root = scene.CreateUIObject("SettingsPanel", layer);
  UIKit::PlaceCentered(root, {0, 0}, size);
  auto& card = kit.Panel(root, "Card");
  UIKit::Stretch(card.GetGameObject());
  eng::GameObject& c = card.GetGameObject();
  eng::TextLabel& title = kit.Label(c, "Title", "设置", Role::Title);
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, pad}, {size.x - 2 * pad, touch});
  eng::TextLabel& status = kit.Label(c, "Status", "", Role::Small);
  status.SetColor(t.palette.mutedText);
  status.SetAlignment(eng::TextAnchor::UpperLeft);
  UIKit::PlaceTopLeft(status.GetGameObject(), {pad, pad + touch + t.spacing},
                      {size.x - 2 * pad, 3.2f * touch});
  auto& panel = root.AddComponent<SettingsPanel>(panels);
  panel.titleText = &title;
  panel.statusText = &status;
  // The status text ends 4.2 touch heights, one spacing and the padding below the top, so this
  // start leaves a gap of 1.2 touch heights plus one spacing. Five rows then end at the padding
  // plus 10.4 touch heights and 6 spacings, which has to stay within the card's 1440.
  float y = pad + 5.4f * touch + 2 * t.spacing;
  // Captures y by reference and moves it down after each button, so the order of the calls below
  // is the order on the card, and a new row pushes down those after it.
  const auto row = [&](const char* name, const char* label,
                       UIKit::ButtonStyle style) -> eng::Button& {
    eng::Button& b = kit.Button(c, name, label, style);
    UIKit::PlaceTopLeft(b.GetGameObject(), {pad, y}, {size.x - 2 * pad, touch});
    y += touch + t.spacing;
    return b;
  };
  panel.saveButton = &row("Save", "保存", UIKit::ButtonStyle::Primary);
  panel.loadButton = &row("Load", "读取存档", UIKit::ButtonStyle::Secondary);
  panel.bgmToggleButton = &row("Bgm", "背景音乐", UIKit::ButtonStyle::Secondary);
  panel.sfxToggleButton = &row("Sfx", "音效", UIKit::ButtonStyle::Secondary);
  panel.closeButton = &row("Close", "关闭", UIKit::ButtonStyle::Secondary);
  return panel;
}

// Takes no panel manager, unlike the other builders: the page is added as a plain component. Its
// save manager, mode controller and login services are assigned by Build.
LoginHomePage& GameScreens::BuildLogin(eng::Scene& scene, UIKit& kit, eng::GameObject& layer) {
  const UITheme& t = kit.Theme();
  const float touch = t.minTouchTarget * 1.2f;
  eng::GameObject& root = scene.CreateUIObject("LoginHomePage", layer);
  UIKit::Stretch(root);
  // Made before the other children so that it lies behind them.
  kit.Background(root, "Background");
  eng::Image& emblem = kit.Icon(root, "Emblem", "🎖", 260, "远");
  UIKit::PlaceTopLeft(emblem.GetGameObject(), {(1080 - 260) / 2.f, 380}, {260, 260});
  eng::TextLabel& title = kit.Label(root, "Title", "小队远征", Role::Title);
  title.SetFontSize(t.fontSizes.title * 1.9f);
  title.SetAlignment(eng::TextAnchor::MiddleCenter);
  UIKit::PlaceTopLeft(title.GetGameObject(), {0, 680}, {1080, 2 * t.minTouchTarget});
  eng::TextLabel& subtitle =
      kit.Label(root, "Subtitle", "组建小队，搜刮物资，在倒计时结束前撤离", Role::Body);
  subtitle.SetColor(t.palette.mutedText);
  subtitle.SetAlignment(eng::TextAnchor::MiddleCenter);
  UIKit::PlaceTopLeft(subtitle.GetGameObject(), {0, 680 + 2 * t.minTouchTarget},
                      {1080, t.minTouchTarget});
  eng::TextLabel& status = kit.Label(root, "Status", "", Role::Body);
  status.SetAlignment(eng::TextAnchor::MiddleCenter);
  UIKit::PlaceTopLeft(status.GetGameObject(), {t.padding, 1160},
                      {1080 - 2 * t.padding, t.minTouchTarget});
  eng::Button& store = kit.Button(root, "ZelvButton", "泽维游盒 登录");
  UIKit::PlaceTopLeft(store.GetGameObject(), {140, 1320}, {800, touch});
  eng::Button& guest =
      kit.Button(root, "EditorButton", "开发版免登录进入", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(guest.GetGameObject(), {140, 1320 + touch + t.spacing}, {800, touch});
  // Shown in the buttons' place when the save does not load.
  eng::TextLabel& notice = kit.Label(root, "SaveNotice", "", Role::Body);
  notice.SetAlignment(eng::TextAnchor::UpperCenter);
  // The notice spans three button heights from 1300, and the continue button starts at 1320 plus
  // the same three heights, so 20 units stay between them however large the theme's touch size is.
  UIKit::PlaceTopLeft(notice.GetGameObject(), {t.padding, 1300}, {1080 - 2 * t.padding, 3 * touch});
  notice.GetGameObject().SetActive(false);
  eng::Button& proceed = kit.Button(root, "ContinueButton", "开始新游戏");
  UIKit::PlaceTopLeft(proceed.GetGameObject(), {140, 1320 + 3 * touch}, {800, touch});
  proceed.GetGameObject().SetActive(false);
  auto& page = root.AddComponent<LoginHomePage>();
  page.statusText = &status;
  page.noticeText = &notice;
  page.continueButton = &proceed;
  page.editorStartButton = &guest;
  // The page finds its platform buttons through this list, each paired with a channel id, so
  // another channel is added as another row and not as a new field.
  LoginButtonBinding row;
  row.channelId = "channel_zelv";
  row.button = &store;
  page.platformButtons.push_back(row);
  return page;
}

// The root must have its canvas with the three layers. The assets may be null: then no base view
// is made and mainMenuRoot stays null, while the map and the map list are built with null data.
// Services are mostly passed on as they are, null included, and checked here only where something
// is read or called through them.
GameScreens::Built GameScreens::Build(eng::Scene& scene, GameRoot& root, UIKit& kit,
                                      const eng::AssetDatabase* assets) {
  Built built;
  eng::GameObject& base = LayerOf(root, "Base");
  eng::GameObject& popup = LayerOf(root, "Popup");
  eng::GameObject& overlay = LayerOf(root, "Overlay");

  // World: the base with its buildings (the main menu's root) and the expedition map.
  if (assets) {
    if (auto catalog = assets->Get<BuildingCatalogSO>("BuildingCatalog"))
      built.mainMenuRoot = &BuildingViewTemplates::MakeBase(
          scene, kit, {root.buildings, root.inventory, root.ui, root.events}, *catalog);
  }
  const auto mapConfig = assets ? assets->Get<MapConfigSO>("map_config") : nullptr;
  const MapScreens::Built maps =
      MapScreens::Build(scene, kit, mapConfig.get(), base, popup, root.enemies, root.inventory,
                        root.inventoryNavigation, root.ui);
  built.mapRoot = maps.mapRoot;
  built.map = maps.controller;
  if (MapController* map = built.map) {
    map->collectionBuffs = root.collection;
    map->inventory = root.inventory;
    map->uiManager = root.ui;
  }

  // Screens, back to front within each layer.
  // The root builds the item screens with its kit; build them here only when it did not.
  const ItemScreens::Built items =
      root.items.inventoryPanel
          ? root.items
          : ItemScreens::Build(scene, kit, *root.canvas, base, popup, root.inventory,
                               root.inventoryNavigation, root.ui);
  built.inventory = items.inventoryPanel;
  const BattleScreens::Built battle =
      BattleScreens::Build(scene, kit, base, popup, overlay, root.battle, root.ui);
  built.battleHud = battle.hud;
  built.battleResult = battle.result;
  if (BattleResultPanel* result = battle.result) {
    result->inventoryManager = root.inventory;
    result->saveManager = root.save;
    result->modeController = root.modes;
    result->adService = root.ads;
  }
  // These two get their services further down, because the market's set includes the toasts, which
  // are not built yet. Recruitment comes before the team screen because that screen is given a
  // pointer to it.
  BuildingCollectionPanel& collection = BuildingCollectionPanel::Build(kit, popup, root.ui);
  BlackMarketPanel& market = BlackMarketPanel::Build(kit, popup, root.ui);
  RecruitPanel& recruit = RecruitPanel::Build(kit, popup, root.ui);
  HandOver(recruit, root);
  const auto mapList = assets ? assets->Get<MapSelectionSO>("map_selection") : nullptr;
  const MapScreens::Selection mapSelection =
      MapScreens::BuildSelectionPanels(scene, kit, popup, mapList.get(), root.ui);
  TeamPanel& team = TeamPanel::Build(kit, popup, root.ui);
  team.recruitPanel = &recruit;
  if (root.roster) team.playerManager = root.roster;
  // Built after the party screen, so that at the same focus it lies above it.
  CharacterAttributePanel& character = CharacterScreen::Build(
      scene, kit, popup,
      {root.roster, root.resources, root.inventory, root.inventoryNavigation, root.ui});
  built.character = &character;
  HandOver(character, root);
  team.characterAttributePanel = &character;
  built.menu = &BuildMenu(scene, kit, base, root.ui);
  built.gold = &BuildGold(scene, kit, base, root.ui);
  built.gold->resourceService = root.resources;
  built.settings = &BuildSettings(scene, kit, popup, root.ui);
  built.settings->saveManager = root.save;
  built.settings->audioManager = root.audio;
  built.login = &BuildLogin(scene, kit, overlay);
  built.login->saveManager = root.save;
  built.login->modeController = root.modes;
  // Comes after the sign-in page on the same layer so that messages show over it. That is late for
  // the screens above, which is why their notificationPanel is filled in afterwards.
  built.toasts = &BuildToasts(scene, kit, overlay, root.ui);
  // The screens built before the toasts are handed them now.
  character.notificationPanel = built.toasts;
  // The loot panel's grid controller sits on the panel's own object. The panel may be absent, and
  // so may the other two views in the loop, hence the null check there.
  InventoryViewController* lootView =
      maps.lootPanel ? maps.lootPanel->GetGameObject().GetComponent<InventoryViewController>()
                     : nullptr;
  for (InventoryViewController* view :
       {items.storage, character.inventoryViewController.Get(), lootView})
    if (view) view->notificationPanel = built.toasts;
  if (battle.hud) battle.hud->notificationPanel = built.toasts;
  if (battle.result) battle.result->notificationPanel = built.toasts;
  recruit.notificationPanel = built.toasts;
  built.settings->notificationPanel = built.toasts;
  // The overlay is made only when the root has an ad SDK to drive it, and after the toasts, so it
  // lies in front of them.
  if (root.adSdk) SimulatedAdOverlay::Build(kit, overlay, root.adSdk);
  // Filled by position, so the values must follow the struct's member order: the root's resources
  // become the wallet. The same set is copied into the menu's factory below.
  const CollectionServices collectionServices{root.buildings, root.inventory, root.resources,
                                              root.collection};
  collectionServices.HandTo(collection);
  const MarketServices marketServices{root.blackMarket, root.inventory, root.ui, built.toasts};
  marketServices.HandTo(market);
  // Every item grid, card and forge the screens hold, the map's and the character screen's too.
  ItemScreens::HandOver(*root.canvas, {.pools = root.pools,
                                       .inventory = root.inventory,
                                       .wallet = root.resources,
                                       .collection = root.collection,
                                       .roster = root.roster,
                                       .toasts = built.toasts,
                                       .characterScreen = &character,
                                       .controller = items.controller});
  if (MapDescPanel* desc = mapSelection.desc) {
    desc->modeController = root.modes;
    desc->mapController = built.map;
    desc->collectionBuffService = root.collection;
  }
#ifdef SQUAD_DEV_BUILD
  // Hidden until its key is pressed, then above everything; release builds leave it out.
  built.debug = &DebugPanel::Build(kit, overlay);
  if (root.inventory) built.debug->itemDatabase = root.inventory->itemDatabase;
  built.debug->battleManager = root.battle;
  built.debug->enemyDatabase = root.enemies;
  built.debug->playerManager = root.roster;
  built.debug->inventoryManager = root.inventory;
  built.debug->characterPanel = &character;
  built.debug->notificationPanel = built.toasts;
  // The search runs at each call, so units spawned after the build are found too. The scene is
  // held by reference and must outlive the panel.
  built.debug->unitsInScene = [&scene] { return scene.FindAll<CharacterBase>(); };
  built.debug->GetGameObject().AddComponent<DebugPanelToggle>().panel = built.debug;
#endif

  // Screens built closed inside the scene's build wake only when first shown; register them now,
  // so the panel manager finds them by type from the start (the party screen's recruit button
  // opens recruitment that way).
  if (root.ui) {
    // The casts give the list a single element type; a braced list of four different panel
    // pointers would not compile in this loop.
    for (UIPanel* panel : {static_cast<UIPanel*>(&collection), static_cast<UIPanel*>(&market),
                           static_cast<UIPanel*>(&recruit), static_cast<UIPanel*>(&team)})
      root.ui->Registry().Register(panel);
  }

  MainMenuPanel& menu = *built.menu;
  menu.inventoryPanel = items.inventoryPanel;
  // Both entries open the same item panel; the warehouse button itself is hidden below.
  menu.warehousePanel = items.inventoryPanel;
  menu.settingsPanel = built.settings;
  menu.blackMarketPanel = &market;
  menu.buildingCollectionPanel = &collection;
  menu.recruitPanel = &recruit;
  menu.mapsPanel = mapSelection.maps;
  menu.teamPanel = &team;
  menu.characterPanel = &character;
  UIKit* k = &kit;
  // The market the menu's screens work with: the root's, or the one the menu made once the scene
  // had lost it.
  const auto liveMarket = std::make_shared<eng::Ref<BlackMarketManager>>(root.blackMarket);
  // Runs after this function has returned, so it holds copies of the services and shares ownership
  // of the market slot. The slot is read at call time: if the first market is gone, the panel gets
  // whichever market the slot refers to by then.
  menu.blackMarketPanelFactory = [k, marketServices,
                                  liveMarket](eng::GameObject& object) -> UIPanel* {
    BlackMarketPanel& made = BlackMarketPanel::BuildOn(*k, object, marketServices.ui.Get());
    // Works on a copy, since the captured set is const inside the lambda and the replacement
    // market should apply to this panel only.
    MarketServices services = marketServices;
    if (!services.market) services.market = *liveMarket;
    services.HandTo(made);
    return &made;
  };
  menu.buildingCollectionPanelFactory =
      [k, collectionServices,
       panels = eng::Ref<UIManager>(root.ui)](eng::GameObject& object) -> UIPanel* {
    BuildingCollectionPanel& made = BuildingCollectionPanel::BuildOn(*k, object, panels.Get());
    collectionServices.HandTo(made);
    return &made;
  };
  // Receives the same shared slot as the panel factory above, which is how a market made later
  // reaches a panel made later. Giving each its own slot would break that link.
  menu.ensureBlackMarket = root.BlackMarketRemaker(scene, liveMarket);
  menu.modeController = root.modes;
  // Screens that are not built yet keep their buttons hidden rather than dead.
  for (eng::Ref<eng::Button>* unbuilt : {&menu.warehouseButton})
    if (eng::Button* b = unbuilt->Get()) b->GetGameObject().SetActive(false);
  // Has to follow the hiding above, because it skips inactive buttons. With the warehouse button
  // off, team moves up to index 2 and settings ends at index 7, the middle of the third row, so
  // the bar keeps three rows.
  LayOutMenu(menu, kit.Theme());
  // The hints sit on the buttons that lead to them: upgrades are made on the building screen.
  for (auto [button, type] :
       {std::pair{menu.buildingButton.Get(), RedDotType::BuildingUpgradeable},
        std::pair{menu.recruitButton.Get(), RedDotType::RecruitAvailable},
        std::pair{team.recruitButton.Get(), RedDotType::RecruitAvailable},
        std::pair{menu.blackMarketButton.Get(), RedDotType::BlackMarketAutoRefreshed}})
    if (button) RedDotView::Attach(kit, button->GetGameObject(), type, root.redDots);

  // The three login references are set together or not at all; without a login service the page
  // still has its save manager and mode controller.
  if (root.login) {
    built.login->loginService = root.login;
    built.login->factory = root.platformFactory;
    built.login->platform = root.platform;
  }
  // Done last because it gathers roots and panels made throughout this function, some of which may
  // be null. The map and the mode controller are linked in both directions, and the map's side is
  // set only when both exist.
  if (BattleModeController* modes = root.modes) {
    modes->mainMenuRoot = built.mainMenuRoot;
    modes->mapRoot = built.mapRoot;
    modes->battleRoot = battle.battleRoot;
    modes->mapController = built.map;
    if (built.map) built.map->modeController = modes;
    modes->mapPanel = mapSelection.maps;
    modes->mapDescPanel = mapSelection.desc;
    // The map shows none of the managed panels (the list's only entry, the gold display, is
    // one the map always drops); without a list the map mode would reopen the map list.
    modes->mapModePanels = {eng::Ref<UIPanel>(built.gold)};
    modes->battleManager = root.battle;
    modes->mainMenuPanel = built.menu;
    modes->resourcePanel = built.gold;
    modes->battleHudPanel = built.battleHud;
    modes->battleResultPanel = built.battleResult;
    modes->mapEnemyPreviewPanel = eng::Ref<MapEnemyPreviewPanel>(maps.preview);
    modes->mapActionPanel = eng::Ref<MapNodeActionPanelBase>(maps.actionPanel);
    modes->battleStartPromptPanel = eng::Ref<BattleStartPromptPanel>(battle.startPrompt);
    modes->notificationPanel = built.toasts;
  }
  return built;
}

}  // namespace game
