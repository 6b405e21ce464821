/*
 * Lays out and drives a popup card for one building at a time: collectible slots with a detail
 * text, previous and next buttons, and an upgrade section. currentContext_ decides what is drawn.
 * Opening the panel or switching building sets it, and RefreshAll then derives candidates, slots,
 * navigation, upgrade costs and detail from it and the managers. While open, the panel listens for
 * collection, upgrade, warehouse and gold changes, and its handlers redraw from current data
 * instead of patching single values. The building code leaves the manager and service fields
 * unset, so drawing copes with each being null.
 */
#include "game/UI/Buildings/BuildingCollectionPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Buildings/BuildingViewBase.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/InventoryQueries.h"
#include "game/SysResources/CompactNumber.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/Buildings/BuildingTexts.h"
#include "game/UI/Buildings/UICollectItem.h"
#include "game/UI/UIKit.h"

namespace game {

namespace {

// How one effect type is printed. The flag picks the field FormatEffectLine reads: true takes
// intValue as it is, false takes floatValue as a fraction and prints it as a percentage.
struct EffectLabel {
  const char* label;
  bool integer;
};

// Indexed by CollectibleEffectType (1..22).
constexpr EffectLabel kEffectLabels[] = {
    {nullptr, false},
    {"掉落品质档位 ", true},
    {"玩家攻击力 ", false},
    {"战斗经验值 ", false},
    {"搜索额外掉落概率 ", false},
    {"战利品额外掉落装备 ", true},
    {"战利品额外掉落消耗品 ", true},
    {"进入地图节点视野 ", true},
    {"地图移动速度 ", false},
    {"搜索物品速度 ", false},
    {"探索时间 ", false},
    {"装备需求等级 ", true},
    {"所有仓库页数 ", true},
    {"背包容量等级 ", true},
    {"玩家防御 ", true},
    {"玩家学识 ", false},
    {"玩家抗体 ", true},
    {"玩家生命 ", false},
    {"玩家能量 ", false},
    {"玩家闪避 ", false},
    {"玩家攻速 ", false},
    {"玩家暴击率 ", false},
    {"玩家爆伤 ", false},
};

// Kinds without a case share the generic label. It must stay non-blank, because
// BuildUpgradeRequirementText drops a line whose label is blank and the requirement would vanish
// from the list.
std::string KindLabel(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Iron:
      return "铁";
    case MaterialKind::Wood:
      return "木";
    case MaterialKind::Fiber:
      return "纤维";
    case MaterialKind::Chemical:
      return "化学品";
    default:
      return "材料";
  }
}

}  // namespace

// ---- building the widgets

BuildingCollectionPanel& BuildingCollectionPanel::Build(UIKit& kit, eng::GameObject& parent,
                                                        UIManager* panels, int slotCount) {
  // The root is a new child stretched over its parent, so the dimming covers whatever area the
  // parent has; the card inside keeps its fixed size.
  eng::GameObject& root = parent.GetScene().CreateUIObject("BuildingCollectionPanel", parent);
  UIKit::Stretch(root);
  // A dim backdrop that also takes the taps meant for the world behind.
  auto& dim = root.AddComponent<eng::Image>();
  dim.SetColor({0, 0, 0, 0.55f});
  return Furnish(kit, root, panels, slotCount);
}

BuildingCollectionPanel& BuildingCollectionPanel::BuildOn(UIKit& kit, eng::GameObject& object,
                                                          UIManager* panels, int slotCount) {
  // The object's own image stays a clear box behind the card; the backdrop reaches past every
  // edge of the screen, so it dims and catches taps as the full-screen root does.
  if (auto* own = object.GetComponent<eng::Image>()) own->SetColor({0, 0, 0, 0});
  eng::GameObject& backdrop = object.GetScene().CreateUIObject("Backdrop", object);
  // A negative inset pushes each edge outwards, so the backdrop covers the surroundings however
  // small the given object is. It is created before Furnish adds the card, which keeps it behind
  // the card among the siblings.
  UIKit::Stretch(backdrop, -kBackdropReach);
  backdrop.AddComponent<eng::Image>().SetColor({0, 0, 0, 0.55f});
  return Furnish(kit, object, panels, slotCount);
}

// Shared by Build and BuildOn: puts the card and its widgets under root, stores references to them
// in a new panel component, wires the buttons and leaves root inactive. Positions are worked out
// from top to bottom through y, so a change to one row's height moves everything below it.
BuildingCollectionPanel& BuildingCollectionPanel::Furnish(UIKit& kit, eng::GameObject& root,
                                                          UIManager* panels, int slotCount) {
  const UITheme& theme = kit.Theme();
  eng::Scene& scene = root.GetScene();

  eng::Image& card = kit.Panel(root, "Card");
  UIKit::PlaceCentered(card.GetGameObject(), {0, 0}, {1016, 1560});
  eng::GameObject& c = card.GetGameObject();
  const float pad = theme.padding;
  const float touch = theme.minTouchTarget;
  const float closeWidth = 2 * touch;  // fits "关闭" at the button size
  const float inner = 1016 - 2 * pad;

  // The component is added before the widgets because some labels further down take their starting
  // text from its fields, such as noUpgradeRequirementText and upgradeButtonLabel.
  auto& panel = root.AddComponent<BuildingCollectionPanel>(panels);
  panel.kit = &kit;
  panel.layer = UILayer::Popup;
  // These two colours tint the requirement lines: danger when the player owns too little, normal
  // text colour when there is enough.
  panel.lackingMaterialColor = theme.palette.danger;
  panel.enoughMaterialColor = theme.palette.text;

  auto& title = kit.Label(c, "Title", "Collection", UITheme::TextRole::Title);
  // The title stops one spacing short of the close button, so a long building name gets no room
  // underneath it.
  UIKit::PlaceTopLeft(title.GetGameObject(), {pad, pad},
                      {inner - closeWidth - theme.spacing, touch});
  title.SetAlignment(eng::TextAnchor::MiddleLeft);
  panel.titleText = &title;
  auto& close = kit.Button(c, "CloseButton", "关闭", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(close.GetGameObject(), {1016 - pad - closeWidth, pad}, {closeWidth, touch});
  panel.closeButton = &close;

  float y = pad + touch + theme.spacing;
  eng::GameObject& nav = scene.CreateUIObject("BuildingSwitchSection_Auto", c);
  UIKit::PlaceTopLeft(nav, {pad, y}, {inner, touch});
  // Two equal halves with one spacing between them, which together fill the row exactly.
  const float navWidth = (inner - theme.spacing) / 2;
  auto& previous =
      kit.Button(nav, "PreviousBuildingButton_Auto", "上一个", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(previous.GetGameObject(), {0, 0}, {navWidth, touch});
  auto& next = kit.Button(nav, "NextBuildingButton_Auto", "下一个", UIKit::ButtonStyle::Secondary);
  UIKit::PlaceTopLeft(next.GetGameObject(), {navWidth + theme.spacing, 0}, {navWidth, touch});
  panel.previousBuildingButton = &previous;
  panel.nextBuildingButton = &next;
  panel.previousBuildingButtonText =
      previous.GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
  panel.nextBuildingButtonText = next.GetGameObject().GetComponentInChildren<eng::TextLabel>(true);

  y += touch + theme.spacing;
  // Slots share the row equally but never grow past 200. With an inner width of 936, spacing 20
  // and five slots, each is (936 - 80) / 5 = 171.2 wide; with three slots the share would be about
  // 298.7, so 200 is used and the row keeps free space on the right.
  const float slotSide = std::min(200.0f, (inner - theme.spacing * (slotCount - 1)) / slotCount);
  eng::GameObject& slots = scene.CreateUIObject("Slots", c);
  UIKit::PlaceTopLeft(slots, {pad, y}, {inner, slotSide});
  for (int i = 0; i < slotCount; ++i) {
    eng::Image& slotImage = kit.Slot(slots, "Slot" + std::to_string(i));
    UIKit::PlaceTopLeft(slotImage.GetGameObject(), {i * (slotSide + theme.spacing), 0},
                        {slotSide, slotSide});
    auto& slot = slotImage.GetGameObject().AddComponent<UICollectItem>();
    slot.kit = &kit;
    // The icon is smaller than the slot by the border on both sides plus a fixed 24, so it doesn't
    // touch the edge.
    slot.iconSize = slotSide - 2 * theme.edgeWidth - 24;
    slot.iconRoot = &slotImage.GetGameObject();
    eng::GameObject& mask = scene.CreateUIObject("LockMask", slotImage.GetGameObject());
    UIKit::Stretch(mask, theme.edgeWidth);
    auto& shade = mask.AddComponent<eng::Image>();
    shade.SetColor({0, 0, 0, 0.45f});
    // The shade lies over the slot, so it must not take raycasts; otherwise a tap on a shaded slot
    // would land on the shade instead of the slot.
    shade.SetRaycastTarget(false);
    eng::Image& lock = kit.Icon(mask, "Lock", "🔒", slotSide * 0.36f, "锁");
    // Offset 0.58 plus size 0.36 ends at 0.94 of the side, which tucks the lock into the far
    // corner. On a 200 slot it spans 116 to 188 both ways.
    UIKit::PlaceTopLeft(lock.GetGameObject(), {slotSide * 0.58f, slotSide * 0.58f},
                        {slotSide * 0.36f, slotSide * 0.36f});
    slot.lockMask = &mask;
    panel.itemSlots.push_back(&slot);
  }

  y += slotSide + theme.spacing;
  auto& detailName = kit.Label(c, "DetailName", "-", UITheme::TextRole::Body);
  UIKit::PlaceTopLeft(detailName.GetGameObject(), {pad, y}, {inner, 72});
  detailName.SetAlignment(eng::TextAnchor::MiddleLeft);
  detailName.SetBold(true);
  panel.detailNameText = &detailName;
  y += 72 + theme.spacing / 2;
  auto& detailEffect = kit.Label(c, "DetailEffect", "", UITheme::TextRole::Body);
  UIKit::PlaceTopLeft(detailEffect.GetGameObject(), {pad, y}, {inner, 240});
  detailEffect.SetAlignment(eng::TextAnchor::UpperLeft);
  detailEffect.SetColor(theme.palette.mutedText);
  panel.detailEffectText = &detailEffect;

  y += 240 + theme.spacing;
  eng::Image& section = kit.Panel(c, "UpgradeSection_Auto", UIKit::PanelStyle::Slot);
  // The upgrade section takes whatever height is left above the card's bottom padding. With
  // padding 40, spacing 20, touch size 96 and slots of 171.2, y is 805.2 here and the section gets
  // 1560 - 40 - 805.2 = 714.8. Taller rows above shrink it by the same amount.
  const float sectionHeight = 1560 - pad - y;
  UIKit::PlaceTopLeft(section.GetGameObject(), {pad, y}, {inner, sectionHeight});
  eng::GameObject& s = section.GetGameObject();
  const float sectionInner = inner - 2 * pad;
  auto& level = kit.Label(s, "BuildingLevelText_Auto", "建筑等级", UITheme::TextRole::Title);
  UIKit::PlaceTopLeft(level.GetGameObject(), {pad, pad}, {sectionInner, 100});
  level.SetAlignment(eng::TextAnchor::MiddleLeft);
  panel.buildingLevelText = &level;
  auto& gold = kit.Label(s, "UpgradeGoldText_Auto", "金钱: -", UITheme::TextRole::Body);
  UIKit::PlaceTopLeft(gold.GetGameObject(), {pad, pad + 100 + theme.spacing}, {sectionInner, 72});
  gold.SetAlignment(eng::TextAnchor::MiddleLeft);
  panel.upgradeGoldText = &gold;
  auto& materials = kit.Label(s, "UpgradeMaterialText_Auto", panel.noUpgradeRequirementText,
                              UITheme::TextRole::Body);
  // 172 is the level line's height of 100 plus the gold line's 72; change either and this must
  // follow. The materials text then fills the space down to one spacing above the upgrade button.
  const float materialsTop = pad + 172 + 2 * theme.spacing;
  UIKit::PlaceTopLeft(materials.GetGameObject(), {pad, materialsTop},
                      {sectionInner, sectionHeight - materialsTop - pad - touch - theme.spacing});
  materials.SetAlignment(eng::TextAnchor::UpperLeft);
  // BuildUpgradeRequirementText colours its lines with tags, which would show as literal text
  // without rich text.
  materials.SetRichText(true);
  panel.upgradeMaterialText = &materials;
  auto& upgrade = kit.Button(s, "UpgradeButton_Auto", panel.upgradeButtonLabel);
  UIKit::PlaceTopLeft(upgrade.GetGameObject(), {pad, sectionHeight - pad - touch},
                      {sectionInner, touch});
  panel.upgradeButton = &upgrade;
  panel.upgradeButtonText = upgrade.GetGameObject().GetComponentInChildren<eng::TextLabel>(true);

  // Has to come after the button fields are assigned, since BindButtons skips null ones and would
  // leave them without a listener.
  panel.BindButtons();
  root.SetActive(false);
  return panel;
}

void BuildingCollectionPanel::Awake() { RegisterSelf(); }

// Clears each button before adding its listener, so a repeated call still leaves one action per
// press; a doubled listener would skip a building on each navigation tap.
void BuildingCollectionPanel::BindButtons() {
  if (closeButton) {
    closeButton->RemoveAllClickListeners();
    closeButton->AddClickListener([this] { Close(); });
  }
  if (previousBuildingButton) {
    previousBuildingButton->RemoveAllClickListeners();
    previousBuildingButton->AddClickListener([this] { SwitchToRelativeBuilding(-1); });
  }
  if (nextBuildingButton) {
    nextBuildingButton->RemoveAllClickListeners();
    nextBuildingButton->AddClickListener([this] { SwitchToRelativeBuilding(1); });
  }
  if (upgradeButton) {
    upgradeButton->RemoveAllClickListeners();
    upgradeButton->AddClickListener([this] { HandleClickUpgrade(); });
  }
}

// Listeners and event handlers hold a raw pointer to this panel, so both kinds are removed before
// it goes away. Unsubscribe may already have run from OnClose; a second run finds empty references
// and does nothing.
void BuildingCollectionPanel::OnDestroy() {
  Unsubscribe();
  for (eng::Button* button : {closeButton.Get(), previousBuildingButton.Get(),
                              nextBuildingButton.Get(), upgradeButton.Get()}) {
    if (button) button->RemoveAllClickListeners();
  }
  UnregisterSelf();
}

// ---- opening and closing

void BuildingCollectionPanel::OnOpen(const PanelContext& context) {
  UIPanel::OnOpen(context);
  // The pointer form of any_cast gives null for an empty context or one of another type instead of
  // throwing, so such an opening falls through to the default building.
  if (const auto* given = std::any_cast<BuildingCollectionPanelContext>(&context)) {
    currentContext_ = *given;
  } else {
    currentContext_ = CreateDefaultContext();
  }
  // Drawn before subscribing, so the first draw works from the new context with no handler of this
  // opening attached yet.
  RefreshAll();
  Subscribe();
}

void BuildingCollectionPanel::OnClose() {
  UIPanel::OnClose();
  Unsubscribe();
}

// Connects the change events and remembers the exact objects used, so Unsubscribe can reach them
// even if the service fields are reassigned meanwhile. The collection service has its own flag and
// is tried on each call until found; the other three share one flag, set after a single attempt
// whether or not each was present.
void BuildingCollectionPanel::Subscribe() {
  if (!subscribedCollectionChanged_) {
    if (CollectionBuffService* collection = collectionBuffService.Get()) {
      collection->OnCollectionChanged.Add(this, &BuildingCollectionPanel::HandleCollectionChanged);
      subscribedCollection_ = collection;
      subscribedCollectionChanged_ = true;
    }
  }
  if (subscribedUpgradeEvents_) return;
  if (BuildingManager* buildings = buildingManager.Get()) {
    // Removing first keeps the handler registered once, so one event causes one redraw.
    buildings->OnBuildingUpgraded.Remove(this, &BuildingCollectionPanel::HandleBuildingUpgraded);
    buildings->OnBuildingUpgraded.Add(this, &BuildingCollectionPanel::HandleBuildingUpgraded);
    subscribedBuildings_ = buildings;
  }
  if (InventoryManager* inventory = inventoryManager.Get()) {
    inventory->OnWarehouseChanged.Remove(this, &BuildingCollectionPanel::HandleWarehouseChanged);
    inventory->OnWarehouseChanged.Add(this, &BuildingCollectionPanel::HandleWarehouseChanged);
    subscribedInventory_ = inventory;
  }
  if (ResourceService* wallet = resourceService.Get()) {
    wallet->OnResourceChanged.Remove(this, &BuildingCollectionPanel::HandleResourceChanged);
    wallet->OnResourceChanged.Add(this, &BuildingCollectionPanel::HandleResourceChanged);
    subscribedWallet_ = wallet;
  }
  subscribedUpgradeEvents_ = true;
}

void BuildingCollectionPanel::Unsubscribe() {
  // Works on the remembered objects, not on the current service fields, and clears references and
  // flags together so the next opening can subscribe afresh.
  if (subscribedCollection_) {
    subscribedCollection_->OnCollectionChanged.Remove(
        this, &BuildingCollectionPanel::HandleCollectionChanged);
  }
  if (subscribedBuildings_) {
    subscribedBuildings_->OnBuildingUpgraded.Remove(
        this, &BuildingCollectionPanel::HandleBuildingUpgraded);
  }
  if (subscribedInventory_) {
    subscribedInventory_->OnWarehouseChanged.Remove(
        this, &BuildingCollectionPanel::HandleWarehouseChanged);
  }
  if (subscribedWallet_) {
    subscribedWallet_->OnResourceChanged.Remove(this,
                                                &BuildingCollectionPanel::HandleResourceChanged);
  }
  subscribedCollection_.Reset();
  subscribedBuildings_.Reset();
  subscribedInventory_.Reset();
  subscribedWallet_.Reset();
  subscribedCollectionChanged_ = false;
  subscribedUpgradeEvents_ = false;
}

// A collection change affects just the collected state shown in the slots, so rebinding them is
// enough and the detail the player is reading stays put.
void BuildingCollectionPanel::HandleCollectionChanged() { BindSlots(); }

void BuildingCollectionPanel::HandleBuildingUpgraded(const std::string& id, int32_t level) {
  (void)level;
  // Upgrades of other buildings are ignored here; if they change stock or gold, the warehouse and
  // resource handlers cover it.
  if (currentContext_ && id == currentContext_->buildingId) RefreshAll();
}

void BuildingCollectionPanel::HandleWarehouseChanged() { RefreshAll(); }

void BuildingCollectionPanel::HandleResourceChanged(ResourceType type, int64_t before,
                                                    int64_t after) {
  (void)before;
  (void)after;
  if (type == ResourceType::Gold) RefreshAll();
}

// ---- drawing

void BuildingCollectionPanel::RefreshAll() {
  // The same title is handed to RefreshUpgradeSection, which shows it in place of the level when
  // the building has no definition.
  const std::string title = currentContext_ && !eng::Text::IsBlank(currentContext_->buildingName)
                                ? currentContext_->buildingName
                                : "Collection";
  if (titleText) titleText->SetText(title);
  // Candidates come first: both the slots and the detail below read candidateItems_, and stale
  // entries would show the previous building's items.
  BuildCandidates();
  BindSlots();
  RefreshNavigationButtons();
  RefreshUpgradeSection(title);
  if (candidateItems_.empty()) {
    SetDetailText("-", noCollectibleText);
  } else {
    // Each full redraw returns the detail to the first candidate, so an item tapped earlier is not
    // kept after, for instance, a gold change.
    ShowDetail(candidateItems_.front());
  }
}

// Picks what to show when the opener names no building: the first navigable view in id order, else
// the first definition with a usable id, else nothing. The definition route has no collectible
// subtype, so its slots stay empty while the upgrade section still works.
std::optional<BuildingCollectionPanelContext> BuildingCollectionPanel::CreateDefaultContext() {
  ResolveNavigableBuildingViews();
  if (!navigableBuildingViews_.empty()) {
    const BuildingViewBase* view = navigableBuildingViews_.front().Get();
    return BuildingCollectionPanelContext{view->BuildingId(), view->DisplayName(),
                                          view->CollectibleSubType()};
  }
  if (const BuildingManager* buildings = buildingManager.Get()) {
    for (const auto& definition : buildings->GetDefinitionsSnapshot()) {
      if (!definition || eng::Text::IsBlank(definition->buildingId)) continue;
      return BuildingCollectionPanelContext{definition->buildingId, definition->DisplayName(),
                                            ItemSubType::None};
    }
  }
  return std::nullopt;
}

// Gathers the collectible materials whose subtype matches the building, in the inventory's
// definition order, which is also the order free slots are filled. The list is cleared before the
// early return, so a missing inventory or a None subtype leaves it empty.
void BuildingCollectionPanel::BuildCandidates() {
  candidateItems_.clear();
  const InventoryManager* inventory = inventoryManager.Get();
  if (!currentContext_ || currentContext_->buildingSubType == ItemSubType::None || !inventory)
    return;
  for (const auto& definition : inventory->GetAllItemDefinitions()) {
    auto material = std::dynamic_pointer_cast<BuildingMaterialItemData>(definition);
    if (material && material->isCollectible &&
        material->itemSubType == currentContext_->buildingSubType) {
      candidateItems_.push_back(std::move(material));
    }
  }
}

// Fills the slots in two passes: slots with a preset itemID claim their item first, then the
// others take what remains in order. With candidates A, B, C and slots free, "b", free, the middle
// one gets B and the others A and C. Slots left without an item are cleared, and candidates beyond
// the number of slots are not shown.
void BuildingCollectionPanel::BindSlots() {
  const CollectionBuffService* collection = collectionBuffService.Get();
  auto collected = [&](const BuildingMaterialItemData& item) {
    // Without a collection service every item counts as not collected.
    return collection && collection->IsCollected(item.itemID);
  };
  auto handler = [this](const std::shared_ptr<BuildingMaterialItemData>& item) {
    ShowDetail(item);
  };
  std::vector<bool> used(candidateItems_.size(), false);
  for (const auto& ref : itemSlots) {
    UICollectItem* slot = ref.Get();
    if (!slot || eng::Text::IsBlank(slot->itemID)) continue;
    bool bound = false;
    for (size_t i = 0; i < candidateItems_.size(); ++i) {
      // The search does not look at used, so two slots preset to the same id both show that item.
      if (!eng::Text::EqualsIgnoreCase(candidateItems_[i]->itemID, slot->itemID)) continue;
      slot->Bind(candidateItems_[i], collected(*candidateItems_[i]), handler);
      used[i] = true;
      bound = true;
      break;
    }
    if (!bound) slot->Clear();
  }
  size_t cursor = 0;
  for (const auto& ref : itemSlots) {
    UICollectItem* slot = ref.Get();
    if (!slot || !eng::Text::IsBlank(slot->itemID)) continue;
    while (cursor < candidateItems_.size() && used[cursor]) ++cursor;
    if (cursor < candidateItems_.size()) {
      slot->Bind(candidateItems_[cursor], collected(*candidateItems_[cursor]), handler);
      // Moves past the item just placed; used is not updated in this pass, so without this step
      // the next free slot would repeat it.
      ++cursor;
    } else {
      slot->Clear();
    }
  }
}

// Turns one effect into a signed line, or an empty string when there is nothing to show, which
// BuildEffectText skips. An integer effect of 2 ends in "+2"; a fractional one of 0.125 scales to
// 12.5 and ends in "+12.5%".
std::string BuildingCollectionPanel::FormatEffectLine(const CollectibleEffectEntry& entry) {
  const int type = static_cast<int>(entry.effectType);
  // Keeps the index inside the table and away from entry 0, whose null label must not reach
  // std::string. A new effect type needs both a table row and a higher limit here.
  if (type < 1 || type > 22) return {};
  const EffectLabel& label = kEffectLabels[type];
  if (label.integer) {
    if (entry.intValue == 0) return {};
    return std::string(label.label) + (entry.intValue > 0 ? "+" : "") +
           eng::Text::ToText(entry.intValue);
  }
  if (eng::Mathf::Approximately(entry.floatValue, 0.0f)) return {};
  const double scaled = static_cast<double>(entry.floatValue) * 100.0;
  // Amounts too small for two decimals print as a plain 0: -0.00004 scales to -0.004 and would
  // give "0%".
  const std::string number = std::fabs(scaled) < 0.005 ? "0" : eng::Text::FormatUpTo(scaled, 2);
  // The plus is added by hand, while a minus already comes with the formatted number.
  return std::string(label.label) + (scaled > 0 ? "+" : "") + number + "%";
}

std::string BuildingCollectionPanel::BuildEffectText(const BuildingMaterialItemData& item) const {
  std::string text;
  for (const auto& entry : item.collectibleEffects) {
    const std::string line = FormatEffectLine(entry);
    if (line.empty()) continue;
    if (!text.empty()) text += "\n";
    text += line;
  }
  // An item whose effects all format to nothing gets the placeholder instead of an empty box.
  return text.empty() ? emptyDetailText : text;
}

void BuildingCollectionPanel::ShowDetail(const std::shared_ptr<BuildingMaterialItemData>& item) {
  // A null item leaves the current detail on screen.
  if (!item) return;
  SetDetailText(BuildingTexts::LocalizeItemName(item.get(), itemLocalizationTable),
                BuildEffectText(*item));
}

void BuildingCollectionPanel::SetDetailText(const std::string& name, const std::string& effect) {
  if (detailNameText) detailNameText->SetText(eng::Text::IsBlank(name) ? "-" : name);
  if (detailEffectText)
    detailEffectText->SetText(eng::Text::IsBlank(effect) ? emptyDetailText : effect);
}

// Rebuilds the list from the manager's scene views on each call, because views can disappear
// between two presses. Views that are gone, about to be destroyed, without an id or without a
// collectible subtype are left out, so the sort and the callers can dereference the entries
// directly.
void BuildingCollectionPanel::ResolveNavigableBuildingViews() {
  navigableBuildingViews_.clear();
  const BuildingManager* manager = buildingManager.Get();
  if (!manager) return;
  for (const eng::Ref<BuildingViewBase>& ref : manager->sceneViews) {
    BuildingViewBase* view = ref.Get();
    if (!view || view->GetGameObject().IsMarkedForDestroy()) continue;
    if (eng::Text::IsBlank(view->BuildingId()) || view->CollectibleSubType() == ItemSubType::None)
      continue;
    navigableBuildingViews_.push_back(view);
  }
  std::stable_sort(navigableBuildingViews_.begin(), navigableBuildingViews_.end(),
                   [](const eng::Ref<BuildingViewBase>& a, const eng::Ref<BuildingViewBase>& b) {
                     // Case is ignored, so "b2", "A1", "a3" become A1, a3, b2. Ids that differ
                     // only in case compare equal, and the stable sort keeps them in scene order
                     // so navigation doesn't shuffle.
                     return eng::Text::ToUpperAscii(a->BuildingId()) <
                            eng::Text::ToUpperAscii(b->BuildingId());
                   });
}

void BuildingCollectionPanel::SetButton(eng::Button* button, bool enabled) {
  if (!button) return;
  // Goes through the kit when there is one; a panel wired without a kit still gets its button
  // switched on or off.
  if (kit) {
    kit->SetButtonEnabled(*button, enabled);
  } else {
    button->SetInteractable(enabled);
  }
}

void BuildingCollectionPanel::RefreshNavigationButtons() {
  ResolveNavigableBuildingViews();
  // With a single building, or none, there is nowhere to go, so both buttons are disabled.
  const bool many = navigableBuildingViews_.size() > 1;
  SetButton(previousBuildingButton.Get(), many);
  SetButton(nextBuildingButton.Get(), many);
  if (previousBuildingButtonText) previousBuildingButtonText->SetText("上一个");
  if (nextBuildingButtonText) nextBuildingButtonText->SetText("下一个");
}

void BuildingCollectionPanel::SwitchToRelativeBuilding(int offset) {
  if (offset == 0 || !currentContext_) return;
  ResolveNavigableBuildingViews();
  const int count = static_cast<int>(navigableBuildingViews_.size());
  if (count <= 1) return;
  // If the shown building is not in the list, as can happen with a context taken from a
  // definition, the step is counted from position 0.
  int current = 0;
  for (int i = 0; i < count; ++i) {
    if (navigableBuildingViews_[static_cast<size_t>(i)]->BuildingId() ==
        currentContext_->buildingId) {
      current = i;
      break;
    }
  }
  // Wraps at both ends. C++ gives a negative remainder for negative numbers, hence the added
  // count: from 0 with offset -1 and three buildings, -1 % 3 is -1, plus 3 is 2, the last one.
  const int index = ((current + offset) % count + count) % count;
  const BuildingViewBase* view = navigableBuildingViews_[static_cast<size_t>(index)].Get();
  currentContext_ = BuildingCollectionPanelContext{view->BuildingId(), view->DisplayName(),
                                                   view->CollectibleSubType()};
  RefreshAll();
}

// Builds one coloured "label: owned/required" line per counted requirement, material kinds first
// and specific items after. Gold is not included; RefreshUpgradeSection shows it separately. If no
// line results, the no-requirement text is returned.
std::string BuildingCollectionPanel::BuildUpgradeRequirementText(
    const BuildingLevelConfig& next) const {
  const InventoryManager* inventory = inventoryManager.Get();
  std::vector<std::string> lines;
  auto line = [&](const std::string& label, int owned, int required) {
    if (eng::Text::IsBlank(label)) return;
    // Having exactly enough counts as enough: 5/5 gets the normal colour, 4/5 the lacking one.
    const eng::Color color = owned >= required ? enoughMaterialColor : lackingMaterialColor;
    lines.push_back(BuildingTexts::Tagged(
        color, label + ": " + eng::Text::ToText(owned) + "/" + eng::Text::ToText(required)));
  };
  for (const auto& requirement : next.materialRequirements) {
    if (!requirement.IsCounted()) continue;
    // Stock is read from the warehouse; without an inventory it counts as 0, so the requirement is
    // still listed.
    const int owned =
        inventory ? inventory->Queries().GetWarehouseMaterialAmount(requirement.materialKind) : 0;
    line(KindLabel(requirement.materialKind), owned, requirement.requiredAmount);
  }
  for (const auto& cost : next.materialCosts) {
    if (!cost.IsCounted()) continue;
    const auto item = cost.item.get();
    const int owned = inventory ? inventory->Queries().GetMaterialWarehouseItemCount(item) : 0;
    line(BuildingTexts::LocalizeItemName(item.get(), itemLocalizationTable), owned, cost.count);
  }
  return lines.empty() ? noUpgradeRequirementText : eng::Text::Join(lines, "\n");
}

// Draws one of three states: no definition found, a next level available, or no next level, which
// is presented as the maximum. Each branch sets gold, materials, button label and button state, so
// nothing lingers from the building shown before.
void BuildingCollectionPanel::RefreshUpgradeSection(const std::string& title) {
  const BuildingManager* buildings = buildingManager.Get();
  const std::string id = currentContext_ ? currentContext_->buildingId : std::string();
  std::shared_ptr<BuildingDefinitionSO> definition;
  // The checks run left to right, so the lookup happens only with a manager and a non-blank id;
  // past this point definition has been looked up successfully.
  if (!buildings || eng::Text::IsBlank(id) || !buildings->TryGetDefinition(id, definition)) {
    if (buildingLevelText) buildingLevelText->SetText(title);
    if (upgradeGoldText) upgradeGoldText->SetText("金钱: -");
    if (upgradeMaterialText) upgradeMaterialText->SetText("");
    if (upgradeButtonText) upgradeButtonText->SetText(upgradeButtonLabel);
    SetButton(upgradeButton.Get(), false);
    return;
  }
  if (buildingLevelText) {
    // A negative level is shown as 0.
    buildingLevelText->SetText(definition->DisplayName() + " Lv." +
                               eng::Text::ToText(std::max(0, buildings->GetCurrentLevel(id))));
  }
  const BuildingLevelConfig* next = nullptr;
  if (buildings->TryGetNextLevelConfig(id, next)) {
    if (upgradeGoldText) upgradeGoldText->SetText("金钱: " + CompactNumber::Format(next->goldCost));
    if (upgradeMaterialText) upgradeMaterialText->SetText(BuildUpgradeRequirementText(*next));
    if (upgradeButtonText) upgradeButtonText->SetText(upgradeButtonLabel);
    std::string reason;
    // The manager decides whether the button is enabled, not the coloured lines above. The reason
    // is required by the call but not displayed.
    SetButton(upgradeButton.Get(), buildings->CanUpgrade(id, reason));
    return;
  }
  if (upgradeGoldText) upgradeGoldText->SetText("金钱: " + maxLevelGoldText);
  if (upgradeMaterialText) upgradeMaterialText->SetText(noUpgradeRequirementText);
  if (upgradeButtonText) upgradeButtonText->SetText(maxLevelButtonLabel);
  SetButton(upgradeButton.Get(), false);
}

void BuildingCollectionPanel::HandleClickUpgrade() {
  BuildingManager* buildings = buildingManager.Get();
  if (!currentContext_ || eng::Text::IsBlank(currentContext_->buildingId) || !buildings) return;
  std::string reason;
  buildings->TryUpgrade(currentContext_->buildingId, reason);
  // Runs whatever the outcome, so level, costs and button match the manager's state. A successful
  // upgrade may already have redrawn through the event handlers; drawing again from the same data
  // gives the same result.
  RefreshAll();
}

}  // namespace game
