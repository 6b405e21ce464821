/*
 * Fills a detail card for one item, places it beside that item's rectangle and carries out the
 * card's button actions. Show stores the view, the runtime and the host, builds the texts from the
 * definition and the affixes, sets the buttons and then measures and places the card. The click
 * handlers read the same stored references again, so those have to be set before the buttons are
 * refreshed, and Hide clears them. Selling and using find the grid through the view's parent
 * object, so they need a view that lies in a grid.
 */
#include "game/UI/Items/ItemDescPanel.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Common/StatType.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/EquipmentTextFormatter.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/ConsumableUseService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/RarityConfig.h"
#include "game/Pools/ObjPools.h"
#include "game/SysResources/ResourceService.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/EquipUpgradePanel.h"
#include "game/UI/Items/EquipUpgradePanelContext.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/Items/ItemPreviewHost.h"
#include "game/UI/Items/ItemText.h"
#include "game/UI/NotificationPanel.h"
#include "game/UI/UIManager.h"

namespace game {

namespace {

void SetLabel(const eng::Ref<eng::TextLabel>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// Switches the button's whole object, so a hidden button takes its label along; a button not wired
// in the scene is skipped.
void ShowButton(const eng::Ref<eng::Button>& button, bool shown) {
  if (button) button->GetGameObject().SetActive(shown);
}

// Puts the line break between parts, not after them: empty parts add nothing, so a skipped bonus
// or trait leaves no blank line in the description.
void Join(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += "\n";
  text += part;
}

// The clamp keeps a channel within 0 to 255, so that it fits the two hex digits ColorHex gives it;
// 0.75 becomes 191.25 and rounds to 191, or BF.
int Hex(float channel) {
  return static_cast<int>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

}  // namespace

// Compares the host by address, so a card shown for another host stays open. Hide clears the host,
// which makes a repeated call harmless.
void ItemDescPanel::HideIfHostedBy(eng::Transform& host) {
  if (active_ && showingHost_.Get() == &host) Hide();
}

void ItemDescPanel::Awake() {
  RegisterSelf();
  if (!panelRect) panelRect = GetGameObject().GetTransformAs<eng::RectTransform>();
  // The scene's colour is kept because Show overwrites it with the rarity's colour and needs it
  // back when there is no rarity config.
  if (ItemRarityText) itemRarityDefaultColor_ = ItemRarityText->GetColor();
  auto bind = [this](const eng::Ref<eng::Button>& button, void (ItemDescPanel::*handler)()) {
    if (!button) return;
    // The token is stored with its button so that OnDestroy can remove exactly this listener,
    // which captures the panel.
    tokens_.emplace_back(button, button->AddClickListener([this, handler] { (this->*handler)(); }));
    // Action buttons start hidden and appear once RefreshButtons allows them; the close button is
    // wired separately below and keeps its state.
    button->GetGameObject().SetActive(false);
  };
  bind(upgradeButton, &ItemDescPanel::OnUpgradeClick);
  bind(collectButton, &ItemDescPanel::OnCollectClick);
  bind(sellButton, &ItemDescPanel::OnSellClick);
  bind(useButton, &ItemDescPanel::OnUseClick);
  if (collectButton) {
    // Taken before RefreshCollectButton first changes the colours, so that each refresh can start
    // from the scene's own set.
    collectButtonDefaultColors_ = collectButton->Colors();
    hasCollectButtonDefaultColors_ = true;
  }
  if (closeButton)
    tokens_.emplace_back(closeButton, closeButton->AddClickListener([this] { Hide(); }));
}

void ItemDescPanel::Start() {
  // A stored runtime means that Show ran before the first frame. The hide-on-start setting is then
  // switched off just for the base call, which would otherwise hide the card again, and is put
  // back afterwards.
  if (!showingRuntime_) {
    UIPanel::Start();
    return;
  }
  const bool hide = hideOnStart;
  hideOnStart = false;
  UIPanel::Start();
  hideOnStart = hide;
}

void ItemDescPanel::OnDestroy() {
  // The listeners capture this panel, so they must go before it does. The button may already be
  // gone, hence the check.
  for (auto& [button, token] : tokens_) {
    if (button) button->RemoveClickListener(token);
  }
  tokens_.clear();
  active_ = false;
  UnregisterSelf();
}

void ItemDescPanel::Update() {
  // Checked each frame, because a host can be deactivated through one of its parents without the
  // card being told. A card shown without a host is left alone.
  eng::Transform* host = showingHost_.Get();
  if (host != nullptr && !host->GetGameObject().ActiveInHierarchy()) Hide();
}

// ---- texts -------------------------------------------------------------------------------------

std::string ItemDescPanel::LocalizeOrFallback(std::string_view key,
                                              std::string_view fallback) const {
  return ItemText::LocalizeOrFallback(itemLocalizationTable, key, fallback);
}

std::string ItemDescPanel::DisplayName(const ItemData& data) const {
  return LocalizeOrFallback(data.itemNameKey, data.name);
}

std::string ItemDescPanel::ColorHex() const {
  char buffer[12];
  // Eight digits in the order red, green, blue, alpha, as the color tag takes them: the default
  // affix colour gives F2BF40FF. With the terminator that is nine characters, which fit the
  // buffer.
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", Hex(affixTextColor.r),
                Hex(affixTextColor.g), Hex(affixTextColor.b), Hex(affixTextColor.a));
  return buffer;
}

std::string ItemDescPanel::BuildEquipmentBonusDescription(
    const std::vector<ItemStatBonus>& baseBonuses, const EquipItemRuntime* affixSource,
    int emptySlots, bool leaveOutAttackRange) const {
  std::string text;
  for (const ItemStatBonus& bonus : baseBonuses) {
    // The same filter is applied to the affixes below; both have to agree with WeaponLabel, which
    // adds up the range from these two sources.
    if (leaveOutAttackRange && bonus.TargetStat == StatType::AttackRange) continue;
    Join(text, EquipmentTextFormatter::FormatStatBonus(&bonus, false, uiLocalizationTable));
  }
  const std::string open = "<color=#" + ColorHex() + ">";
  if (affixSource != nullptr) {
    for (const auto& affix : affixSource->Affixes()) {
      if (!affix) continue;
      const ItemStatBonus bonus = affix->ToStatBonus();
      if (leaveOutAttackRange && bonus.TargetStat == StatType::AttackRange) continue;
      Join(text, open + EquipmentTextFormatter::FormatStatBonus(&bonus, true, uiLocalizationTable) +
                     "</color>");
    }
  }
  // Free slots come last and share the affix colour; a count of zero or less adds no line.
  for (int i = 0; i < emptySlots; ++i) Join(text, open + std::string(EmptyAffixText) + "</color>");
  return text;
}

std::string ItemDescPanel::BuildTraitDescription(
    const std::vector<std::shared_ptr<CharacterTraitDefinitionSO>>& baseTraits,
    const EquipItemRuntime* affixSource) const {
  std::string text;
  for (const auto& trait : baseTraits) {
    if (trait) Join(text, EquipmentTextFormatter::FormatTrait(trait.get(), false, true));
  }
  if (affixSource != nullptr) {
    const std::string open = "<color=#" + ColorHex() + ">";
    for (const auto& affix : affixSource->TraitAffixes()) {
      // Both the affix entry and its definition can be null, and the definition is what the
      // formatter is given.
      if (!affix || !affix->traitDefinition) continue;
      Join(text,
           open + EquipmentTextFormatter::FormatTrait(affix->traitDefinition.get(), false, true) +
               "</color>");
    }
  }
  return text;
}

// The switch has no default label, so compilers that check enum switches can point out a rarity
// added later without a name here; until then its number is shown.
std::string ItemDescPanel::RarityName(Rarity rarity) {
  switch (rarity) {
    case Rarity::Common:
      return "普通";
    case Rarity::Uncommon:
      return "优良";
    case Rarity::Rare:
      return "稀有";
    case Rarity::Epic:
      return "史诗";
    case Rarity::Legendary:
      return "传说";
  }
  return std::to_string(static_cast<int>(rarity));
}

namespace {

std::string ItemTypeName(ItemType type) {
  switch (type) {
    case ItemType::Consumable:
      return "消耗品";
    case ItemType::Equipment:
      return "装备";
    case ItemType::Material:
      return "装备材料";
    case ItemType::QuestItem:
      return "任务物品";
    case ItemType::Miscellaneous:
      return "杂项";
    case ItemType::BuildingMaterial:
      return "建筑材料";
  }
  // Reached for a value without a case above, which then appears on the card as its number.
  return std::to_string(static_cast<int>(type));
}

}  // namespace

std::string ItemDescPanel::TypeText(const ItemData& data) {
  std::string text = ItemTypeName(data.itemType);
  if (data.itemSubType != ItemSubType::None) text += " " + ItemText::SubTypeName(data.itemSubType);
  // The item type decides whether the level is added, not the class of the definition. The level
  // comes from CollectionBuffService, so the card shows that service's result.
  if (data.itemType == ItemType::Equipment) {
    const auto* equipment = dynamic_cast<const EquipmentData*>(&data);
    const int level = CollectionBuffService::GetEffectiveRequiredLevel(equipment);
    text = text + "  需要lv" + std::to_string(level);
  }
  return text;
}

std::string ItemDescPanel::WeaponLabel(const ItemData& data, const EquipItemRuntime* runtime) {
  const auto* equipment = dynamic_cast<const EquipmentData*>(&data);
  if (equipment == nullptr || data.itemSubType != ItemSubType::Weapon) return "";
  // A negative cost counts as 0. Halves round to the even neighbour, so 2.5 shows as 2 and 3.5 as
  // 4.
  const int mana = static_cast<int>(eng::RoundHalfEven(std::max(0.f, equipment->manaCostPerShot)));
  float range = 0;
  for (const ItemStatBonus& bonus : equipment->StatBonuses) {
    if (bonus.TargetStat == StatType::AttackRange) range += bonus.Value;
  }
  if (runtime != nullptr) {
    for (const auto& affix : runtime->Affixes()) {
      if (affix && affix->targetStat == StatType::AttackRange) range += affix->value;
    }
  }
  // The label shows the rounded range plus one, and at least 1. A base of 3 with an affix of 1.5
  // gives 4.5, which rounds to 4 and shows as 5; a weapon without range bonuses shows 1.
  const int shown = std::max(1, static_cast<int>(eng::RoundHalfEven(range)) + 1);
  return "耗能" + std::to_string(mana) + "  距离" + std::to_string(shown);
}

// ---- showing -----------------------------------------------------------------------------------

void ItemDescPanel::ShowReadOnly(const std::shared_ptr<ItemRuntime>& runtime,
                                 eng::RectTransform* itemRect, eng::Canvas* canvas,
                                 eng::Transform* host) {
  // Without a view, the conditions for collecting, selling and using fail, since they read the
  // definition through it. The upgrade button depends on the runtime and the host instead.
  Show(nullptr, runtime, itemRect, canvas, host);
}

void ItemDescPanel::Show(Item* item, const std::shared_ptr<ItemRuntime>& runtime,
                         eng::RectTransform* itemRect, eng::Canvas* canvas, eng::Transform* host) {
  // Incomplete input hides a card that is already open, so it does not go on showing the previous
  // item.
  if (!runtime || !runtime->Data() || itemRect == nullptr || canvas == nullptr) {
    Hide();
    return;
  }
  const ItemData& data = *runtime->Data();
  showingItem_ = item;
  showingRuntime_ = runtime;
  // Null for anything but equipment, which the affix texts and the upgrade button take as having
  // no affixes.
  showingEquipRuntime_ = std::dynamic_pointer_cast<EquipItemRuntime>(runtime);
  showingHost_ = host;
  active_ = true;

  SetLabel(ItemNameText, DisplayName(data));
  std::string description = LocalizeOrFallback(data.descriptionKey, "");
  const auto* equipment = dynamic_cast<const EquipmentData*>(&data);
  // In a grid the range stands in the weapon label; a read-only showing keeps its line.
  const bool leaveOutRange =
      item != nullptr && equipment != nullptr && data.itemSubType == ItemSubType::Weapon;
  if (equipment != nullptr) {
    std::vector<std::shared_ptr<CharacterTraitDefinitionSO>> traits;
    for (const auto& trait : equipment->TraitBonuses) traits.push_back(trait.get());
    const EquipItemRuntime* affixes = showingEquipRuntime_.get();
    // One line for each slot still free: a maximum of 4 with 2 affixes gives two. More affixes
    // than the maximum give none instead of a negative count.
    const int empty = affixes != nullptr
                          ? std::max(0, affixes->MaxAffixCount() - affixes->CurrentAffixCount())
                          : 0;
    Join(description,
         BuildEquipmentBonusDescription(equipment->StatBonuses, affixes, empty, leaveOutRange));
    Join(description, BuildTraitDescription(traits, affixes));
  } else if (const auto* consumable = dynamic_cast<const ConsumableItemData*>(&data)) {
    Join(description, ConsumableUseService::BuildEffectDescription(consumable));
  }
  SetLabel(ItemDescText, description);
  SetLabel(ItemPriceText, std::to_string(data.price));
  if (ItemRarityText) {
    ItemRarityText->SetText(RarityName(data.rarity));
    // Set on every showing, because the label still carries the colour of the item shown before.
    ItemRarityText->SetColor(rarityConfig ? rarityConfig->GetColor(data.rarity)
                                          : itemRarityDefaultColor_);
  }
  SetLabel(ItemTypeText, TypeText(data));
  if (ItemWeaponStatsText) {
    const std::string weapon = WeaponLabel(data, showingEquipRuntime_.get());
    ItemWeaponStatsText->SetText(weapon);
    // WeaponLabel is empty for anything but a weapon; the label's object is then switched off as
    // well, and on again for the next weapon.
    ItemWeaponStatsText->GetGameObject().SetActive(!weapon.empty());
  }
  // Reads the view, the equipment runtime and the host stored above, so it cannot move before
  // those assignments.
  RefreshButtons();

  GetGameObject().SetActive(true);
  // Over whichever screen of its layer was opened after it (the character screen).
  GetTransform().SetAsLastSibling();
  // The new texts can change the card's size, and PlaceNearItem reads that size at once, so the
  // layout is rebuilt now instead of waiting for the regular pass.
  if (panelRect) eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*panelRect);
  PlaceNearItem(*itemRect, *canvas);
}

// A null item never matches, even while a read-only card is up and the stored view is null too.
bool ItemDescPanel::IsShowing(const Item* item) const {
  return item != nullptr && GetGameObject().ActiveSelf() && showingItem_.Get() == item;
}

// Drops the shared runtimes too, so a hidden card does not keep an item alive.
void ItemDescPanel::Hide() {
  showingItem_ = nullptr;
  showingRuntime_.reset();
  showingEquipRuntime_.reset();
  showingHost_ = nullptr;
  if (ItemWeaponStatsText) ItemWeaponStatsText->GetGameObject().SetActive(false);
  for (const auto* b : {&upgradeButton, &collectButton, &sellButton, &useButton})
    ShowButton(*b, false);
  // The upgrade button is left out on purpose of this loop's list: RefreshButtons only switches
  // its visibility, so nothing here would make it clickable again.
  for (const auto* b : {&collectButton, &sellButton, &useButton}) {
    if (*b) (*b)->SetInteractable(false);
  }
  active_ = false;
  GetGameObject().SetActive(false);
}

// ---- hosts and buttons -------------------------------------------------------------------------

CharacterAttributePanel* ItemDescPanel::HostScreen() const {
  eng::Transform* host = showingHost_.Get();
  return host != nullptr ? host->GetGameObject().GetComponentInParent<CharacterAttributePanel>(true)
                         : nullptr;
}

bool ItemDescPanel::HostInPreview() const {
  eng::Transform* host = showingHost_.Get();
  return host != nullptr && host->GetGameObject().GetComponentInParent<ItemPreviewHost>(true);
}

// The preview host is asked first, since it makes the card read-only whatever the screen says. A
// card without a host counts as not read-only.
bool ItemDescPanel::IsReadOnlyPreview() const {
  if (HostInPreview()) return true;
  CharacterAttributePanel* screen = HostScreen();
  return screen != nullptr && screen->IsReadOnlyMode();
}

void ItemDescPanel::RefreshButtons() {
  const bool readOnly = IsReadOnlyPreview();
  const Item* view = showingItem_.Get();
  const std::shared_ptr<ItemData> data = view != nullptr ? view->itemData() : nullptr;
  // Equipment that cannot hold affixes gets no upgrade button, since the maximum has to be above
  // 0.
  ShowButton(upgradeButton,
             !readOnly && showingEquipRuntime_ && showingEquipRuntime_->MaxAffixCount() > 0);
  RefreshCollectButton();
  if (sellButton) {
    const bool sellable = !readOnly && data != nullptr;
    ShowButton(sellButton, sellable);
    sellButton->SetInteractable(sellable);
    SetLabel(sellButtonText, sellButtonLabel);
  }
  if (useButton) {
    const auto* consumable = dynamic_cast<const ConsumableItemData*>(data.get());
    CharacterAttributePanel* screen = HostScreen();
    const bool shown =
        consumable != nullptr && screen != nullptr && screen->character && !HostInPreview();
    ShowButton(useButton, shown);
    std::string reason;
    // CanUse runs only when the button is shown, which has already established that the
    // consumable, the screen and its character exist. The reason is not displayed here; OnUseClick
    // reports one when a use fails.
    useButton->SetInteractable(
        shown && ConsumableUseService::CanUse(consumable, screen->character.get(), reason));
    SetLabel(useButtonText, useButtonLabel);
  }
}

void ItemDescPanel::RefreshCollectButton() {
  if (!collectButton) return;
  const Item* view = showingItem_.Get();
  const auto* material = view != nullptr
                             ? dynamic_cast<const BuildingMaterialItemData*>(view->itemData().get())
                             : nullptr;
  const bool shown = !IsReadOnlyPreview() && material != nullptr && material->isCollectible;
  ShowButton(collectButton, shown);
  if (!shown) return;
  // Without the service nothing counts as collected, so the button stays clickable. A collected
  // material keeps its button, but disabled and with the other label.
  CollectionBuffService* collection = collectionBuffService.Get();
  const bool collected = collection != nullptr && collection->IsCollected(material->itemID);
  collectButton->SetInteractable(!collected);
  const std::string& label = collected ? collectedButtonLabel : collectButtonLabel;
  if (collectButtonText) {
    collectButtonText->SetText(label);
  } else if (auto* first =
                 collectButton->GetGameObject().GetComponentInChildren<eng::TextLabel>(true)) {
    first->SetText(label);
  }
  if (hasCollectButtonDefaultColors_) {
    // Starts from the saved colours each time, so the grey of a collected item does not carry over
    // to the next one.
    eng::ColorBlock colors = collectButtonDefaultColors_;
    if (collected) colors.disabledColor = collectButtonDisabledGray;
    collectButton->SetColors(colors);
  }
}

// ---- placement ---------------------------------------------------------------------------------

eng::Vector2 ItemDescPanel::PlaceBeside(eng::Rect itemBox, eng::Vector2 cardSize,
                                        eng::Rect canvasRect, float gap) {
  const float w = cardSize.x;
  const float h = cardSize.y;
  // Free space on the four sides in the order right, left, above, below, with y growing upwards;
  // the index is the side used in the switch below.
  const float room[4] = {canvasRect.xMax() - itemBox.xMax(), itemBox.xMin() - canvasRect.xMin(),
                         canvasRect.yMax() - itemBox.yMax(), itemBox.yMin() - canvasRect.yMin()};
  const float need[4] = {w + gap, w + gap, h + gap, h + gap};
  int side = -1;
  float best = -1;
  for (int i = 0; i < 4; ++i) {
    // Of the sides that fit, the one with the most room wins, and a tie keeps the earlier one.
    // With a canvas of 1000 by 600, an item spanning 700 to 800 and 250 to 350, a card of 240 by
    // 300 and a gap of 12, the rooms are 200, 700, 250, 250 and the needs 252, 252, 312, 312. Only
    // the left fits, and the centre becomes 700 - 12 - 120 = 568 by 300.
    if (room[i] >= need[i] && room[i] > best) {
      best = room[i];
      side = i;
    }
  }
  // No side fits, so the roomiest is taken anyway; the clamp below then pushes the card back
  // inside, where it may cover part of the item.
  if (side < 0) {
    side = 0;
    for (int i = 1; i < 4; ++i) {
      if (room[i] > room[side]) side = i;
    }
  }
  const eng::Vector2 centre = itemBox.Center();
  eng::Vector2 p;
  switch (side) {
    case 0:
      p = {itemBox.xMax() + gap + w / 2, centre.y};
      break;
    case 1:
      p = {itemBox.xMin() - gap - w / 2, centre.y};
      break;
    case 2:
      p = {centre.x, itemBox.yMax() + gap + h / 2};
      break;
    default:
      p = {centre.x, itemBox.yMin() - gap - h / 2};
      break;
  }
  // A card larger than the canvas turns the limits round: 500 wide in 0 to 400 gives 250 and 150.
  // std::clamp requires ordered limits, while this form still returns one of the two.
  auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
  p.x = clamp(p.x, canvasRect.xMin() + w / 2, canvasRect.xMax() - w / 2);
  p.y = clamp(p.y, canvasRect.yMin() + h / 2, canvasRect.yMax() - h / 2);
  return p;
}

void ItemDescPanel::PlaceNearItem(eng::RectTransform& itemRect, eng::Canvas& canvas) {
  eng::RectTransform* canvasRect = canvas.RootCanvas().GetRectTransform();
  eng::RectTransform* card = panelRect.Get();
  if (canvasRect == nullptr || card == nullptr) return;
  const auto corners = itemRect.GetLocalCorners();
  const eng::Affine2D toScreen = itemRect.ScreenMatrix();
  eng::Vector2 a, b;
  // Corners 0 and 2 lie diagonally opposite, so two points are enough for the box. If either
  // cannot be converted, the card stays where it was.
  if (!canvasRect->ScreenPointToLocal(toScreen.Apply({corners[0].x, corners[0].y}), a) ||
      !canvasRect->ScreenPointToLocal(toScreen.Apply({corners[2].x, corners[2].y}), b)) {
    return;
  }
  // A view turned by a quarter no longer has corner 0 at the lower left, so the minimum and
  // maximum are sorted out here to keep the width and height positive.
  const eng::Rect itemBox = eng::Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y),
                                                  std::max(a.x, b.x), std::max(a.y, b.y));
  const eng::Rect cardRect = card->GetRect();
  const eng::Vector2 centre =
      PlaceBeside(itemBox, {cardRect.width, cardRect.height}, canvasRect->GetRect(), panelGap);
  // The card's parent may be a layer root over the canvas: go through the screen.
  const eng::Vector2 screen = canvasRect->ScreenMatrix().Apply(centre);
  auto* parent = dynamic_cast<eng::RectTransform*>(card->Parent());
  eng::Vector2 local = centre;
  if (parent != nullptr && !parent->ScreenPointToLocal(screen, local)) return;
  // The card's pivot is its centre: its local position is its centre.
  card->SetLocalPosition({local.x, local.y, 0});
}

// ---- actions -----------------------------------------------------------------------------------

ItemGrid* ItemDescPanel::OwnerGrid() const {
  Item* view = showingItem_.Get();
  if (view == nullptr) return nullptr;
  // The search starts at the parent of the view, the object under which the grid has placed it; a
  // read-only card has no view and so no grid.
  eng::GameObject* parent = view->GetGameObject().ParentObject();
  return parent != nullptr ? parent->GetComponentInParent<ItemGrid>(true) : nullptr;
}

void ItemDescPanel::Toast(const std::string& message) const {
  NotificationPanel::Show(notificationPanel.Get(), message);
}

void ItemDescPanel::OnUpgradeClick() {
  UIAudio::PlayClick();
  UIManager* manager = Panels();
  if (!showingEquipRuntime_ || manager == nullptr) return;
  // The context takes its own copies of the view and the runtime, so it does not depend on what
  // the card holds after closing.
  EquipUpgradePanelContext context{showingItem_, showingEquipRuntime_};
  try {
    manager->Open<EquipUpgradePanel>(PanelContext(context), true);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("[ItemDescPanel] Upgrade panel could not open: ") + e.what());
    return;
  }
  // Reached only once the upgrade panel has opened; after an exception the card stays up with its
  // item.
  Close();
}

void ItemDescPanel::OnCollectClick() {
  UIAudio::PlayClick();
  Item* view = showingItem_.Get();
  const auto* material = view != nullptr
                             ? dynamic_cast<const BuildingMaterialItemData*>(view->itemData().get())
                             : nullptr;
  InventoryManager* manager = inventoryManager.Get();
  if (material == nullptr || !material->isCollectible || manager == nullptr) return;
  std::string reason;
  // This copy keeps the runtime alive through the call, even if collecting it makes the view let
  // go of it.
  const std::shared_ptr<ItemRuntime> runtime = view->Runtime();
  if (manager->Queries().TryCollectFromWarehouse(runtime, reason)) {
    Hide();
    return;
  }
  eng::Log::Warning("[ItemDescPanel] Collect failed: " + reason + " itemID=" + material->itemID);
  // The card stays open after a refusal, and the button is brought back in line with the
  // collection's present state.
  RefreshCollectButton();
}

void ItemDescPanel::OnSellClick() {
  UIAudio::PlayClick();
  Item* view = showingItem_.Get();
  if (view == nullptr || !view->Runtime() || !view->itemData()) return;
  ItemGrid* grid = OwnerGrid();
  if (grid == nullptr) {
    eng::Log::Warning("[ItemDescPanel] Sell failed: owner ItemGrid not found.");
    return;
  }
  // The definition, the name and the cell are taken before the pick-up, because the later steps
  // and the message still need them once the view has left the grid.
  const std::shared_ptr<ItemData> data = view->itemData();
  // A negative price sells for 0, and with 0 the wallet is not asked at all.
  const int64_t amount = std::max(0, data->price);
  const std::string name = DisplayName(*data);
  const int x = view->onGridPositionX;
  const int y = view->onGridPositionY;
  // The item leaves the grid before the gold is added, so a failed pick-up cannot pay out. If the
  // wallet refuses, the item goes back to the cell it has just freed.
  Item* picked = grid->PickUpItem(x, y);
  if (picked == nullptr) {
    eng::Log::Warning("[ItemDescPanel] Sell failed: item not found in owner grid.");
    return;
  }
  ResourceService* wallet = resourceService.Get();
  if (amount > 0 && wallet != nullptr &&
      !wallet->Add(ResourceType::Gold, amount, "SellItem:" + data->itemID)) {
    // The wallet refused the gold (at its cap): the item stays where it was.
    std::vector<Item*> none;
    if (!grid->PlaceItem(picked, x, y, none)) {
      eng::Log::Error("[ItemDescPanel] Sell refused and the item could not go back.");
    }
    eng::Log::Warning("[ItemDescPanel] Sell failed: the gold could not be added. itemID=" +
                      data->itemID);
    return;
  }
  // The view goes back to the pool it was lent from; without a pool its object is destroyed, so it
  // does not stay on screen after the sale.
  if (ObjPools* pool = pools.Get()) {
    pool->ReturnToPool(ItemGrid::ItemPoolTag, &picked->GetGameObject());
  } else {
    GetScene().Destroy(picked->GetGameObject());
  }
  Toast(name + "已出售，获得" + std::to_string(amount) + "金额。");
  Hide();
}

void ItemDescPanel::OnUseClick() {
  UIAudio::PlayClick();
  Item* view = showingItem_.Get();
  const std::shared_ptr<ItemData> data = view != nullptr ? view->itemData() : nullptr;
  const auto* consumable = dynamic_cast<const ConsumableItemData*>(data.get());
  CharacterAttributePanel* screen = HostScreen();
  if (consumable == nullptr || screen == nullptr || !screen->character) return;
  ItemGrid* grid = OwnerGrid();
  if (grid == nullptr || !grid->gridData) {
    Toast("使用失败：未找到物品所属背包。");
    return;
  }
  InventoryManager* manager = inventoryManager.Get();
  if (manager == nullptr) {
    Toast("使用失败：InventoryManager 不存在。");
    return;
  }
  const std::shared_ptr<ItemRuntime> runtime = view->Runtime();
  // The piece must be there to be taken before the effect is applied.
  bool present = false;
  // Matches the runtime itself, not its item ID, so another stack of the same item does not count.
  for (const auto& entry : grid->gridData->Items()) {
    present = present || (entry && entry->itemRuntime == runtime && entry->PieceCount() >= 1);
  }
  if (!present) {
    Toast("使用失败：扣除物品时出现问题。");
    return;
  }
  std::string summary, reason;
  // The effect comes before the piece is taken, because a refused use must cost nothing. That is
  // why the grid, the manager and the piece are all checked beforehand.
  if (!ConsumableUseService::TryUse(consumable, screen->character.get(), summary, reason)) {
    if (!eng::Text::IsBlank(reason)) Toast(reason);
    RefreshButtons();
    return;
  }
  // Read before consuming, since the call below takes one piece off: a count of 3 leaves the view
  // in place, while 1 means the last piece is going and the view has to go too.
  const int countBefore = runtime->Count();
  // A copy of the pointer keeps the grid's data alive during the consumption, whose change notice
  // can rebuild the grid.
  const std::shared_ptr<InventoryGridData> gridData = grid->gridData;
  if (!manager->Queries().TryConsumeRuntimeFromGrid(gridData, runtime, 1)) {
    Toast("使用失败：扣除物品时出现问题。");
    return;
  }
  if (countBefore <= 1) {
    // Only while that view still shows the used runtime in that grid: a grid rebuilt by the
    // change notice has given its views back to the pool itself.
    Item* still = showingItem_.Get();
    if (still != nullptr && still->Runtime() == runtime && grid->EntryOf(still) &&
        grid->EntryOf(still)->itemRuntime == runtime) {
      // The view is released only if the pick-up returns this very view; its current cell is used,
      // not one remembered from before the consumption.
      if (grid->PickUpItem(still->onGridPositionX, still->onGridPositionY) == still) {
        if (ObjPools* pool = pools.Get()) {
          pool->ReturnToPool(ItemGrid::ItemPoolTag, &still->GetGameObject());
        } else {
          GetScene().Destroy(still->GetGameObject());
        }
      }
    }
  }
  std::string message = DisplayName(*data) + "已使用。";
  if (!eng::Text::IsBlank(summary)) message += " " + summary;
  Toast(message);
  // The host is looked up again because the change notice may have hidden the card meanwhile,
  // which clears it. This has to come before Hide for the same reason.
  if (CharacterAttributePanel* above = HostScreen()) above->RefreshAfterConsumableUse();
  Hide();
}

}  // namespace game
