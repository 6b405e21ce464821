/*
 * Enabling the view subscribes it to the inventory service, wires the buttons and picks a first
 * view; disabling undoes the subscriptions and handlers. A tab click sets currentIsBag_ and
 * currentType_, fills the primary grid either through the shared navigation (a warehouse page) or
 * through ShowBagIn (the bag), then repaints the tabs and page buttons from those fields. Change
 * events redraw whatever is on show without altering the choice. The navigation holds a pointer to
 * the grid it draws pages into: ShowBagIn clears it when that grid takes the bag, so warehouse
 * paths must restore it before they ask the navigation to draw.
 */
#include "game/UI/Items/InventoryViewController.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SysResources/CompactNumber.h"
#include "game/UI/ButtonLook.h"
#include "game/UI/Items/InventoryNavigation.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/NotificationPanel.h"

namespace game {

namespace {

constexpr const char* kIndicatorName = "SelectionIndicator";

// Doesn't clamp t; Transition passes values from 0 to 1. Halfway from 0.85 to 0.18, for instance,
// gives 0.515.
eng::Color Lerp(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

eng::Vector3 Lerp(eng::Vector3 a, eng::Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Pieces of an entry as the value and the hash count them.
int64_t PiecesOf(const InventoryItemData& entry) {
  // A positive runtime count wins over the entry's own. Otherwise entry.count is used, raised to
  // at least 1, so an entry that says 0 is still valued as one piece.
  if (entry.itemRuntime && entry.itemRuntime->Count() > 0) return entry.itemRuntime->Count();
  return std::max<int64_t>(1, entry.count);
}

}  // namespace

void InventoryViewController::OnEnable() {
  // The settings are copied into working flags, so each enable drops what SetBagOnlyMode or
  // SetBagTotalValueVisible chose earlier.
  bagOnlyMode_ = showBagOnly;
  showBagTotalValueText_ = showBagTotalValueByDefault;
  CreateVisualRecords();
  if (InventoryManager* manager = inventoryManager.Get()) {
    // Removing before adding keeps one registration per handler even if this object is already
    // subscribed; a doubled handler would redraw the grids twice per change.
    manager->OnBagChanged.Remove(this, &InventoryViewController::HandleBagChanged);
    manager->OnBagChanged.Add(this, &InventoryViewController::HandleBagChanged);
    manager->OnWarehouseChanged.Remove(this, &InventoryViewController::HandleWarehouseChanged);
    manager->OnWarehouseChanged.Add(this, &InventoryViewController::HandleWarehouseChanged);
    // Remembered separately so OnDisable unsubscribes from this very manager, even if
    // inventoryManager has been pointed elsewhere meanwhile.
    subscribedManager_ = manager;
  }
  AddClick(consumableButton.Get(), [this] { SelectCategory(ItemType::Consumable, true); });
  AddClick(equipmentButton.Get(), [this] { SelectCategory(ItemType::Equipment, true); });
  AddClick(materialButton.Get(), [this] { SelectCategory(ItemType::Material, true); });
  AddClick(buildingMaterialButton.Get(),
           [this] { SelectCategory(ItemType::BuildingMaterial, true); });
  AddClick(questItemButton.Get(), [this] { SelectCategory(ItemType::QuestItem, true); });
  AddClick(miscellaneousButton.Get(), [this] { SelectCategory(ItemType::Miscellaneous, true); });
  AddClick(bagButton.Get(), [this] { SelectBag(true); });
  for (size_t i = 0; i < warehousePageButtons.size(); ++i) {
    // The index is captured by value, so each handler keeps its own zero-based page number after
    // the loop ends.
    AddClick(warehousePageButtons[i].Get(), [this, i] { OnPage(static_cast<int>(i)); });
  }
  AddClick(nextPageButton.Get(), [this] { OnNextPage(); });
  AddClick(storeAllToWarehouseButton.Get(), [this] { OnStoreAll(); });
  AddClick(sortWarehouseButton.Get(), [this] { OnSort(); });

  ApplyButtonVisibility();
  ChooseDefaultView();
  RefreshSeparateBagGrid();
  RefreshBagValue(true);
  ApplySectionVisibility();
  RefreshPageButtons();
}

void InventoryViewController::OnDisable() {
  if (InventoryManager* manager = subscribedManager_.Get()) {
    manager->OnBagChanged.Remove(this, &InventoryViewController::HandleBagChanged);
    manager->OnWarehouseChanged.Remove(this, &InventoryViewController::HandleWarehouseChanged);
  }
  subscribedManager_.Reset();
  // The tokens identify this view's own listeners, so handlers that others put on the same buttons
  // stay. Buttons destroyed in the meantime are skipped. The visual records are kept for the next
  // enable.
  for (auto& [button, token] : clickTokens_) {
    if (eng::Button* b = button.Get()) b->RemoveClickListener(token);
  }
  clickTokens_.clear();
}

// Runs unforced, so edits that reach the bag without a change event still update the label, while
// an unchanged bag costs a hash but no new text.
void InventoryViewController::LateUpdate() { RefreshBagValue(false); }

// Buttons are optional: a null one is ignored, so OnEnable can pass every reference unchecked. The
// token is stored because OnDisable needs it to take the listener off.
void InventoryViewController::AddClick(eng::Button* button, std::function<void()> action) {
  if (button == nullptr) return;
  clickTokens_.emplace_back(button, button->AddClickListener(std::move(action)));
}

// ---- visuals -----------------------------------------------------------------------------

void InventoryViewController::CreateVisualRecords() {
  // Next page, store-all and sort are left out because they have no selected state to show.
  for (eng::Button* b : {consumableButton.Get(), equipmentButton.Get(), materialButton.Get(),
                         buildingMaterialButton.Get(), questItemButton.Get(),
                         miscellaneousButton.Get(), bagButton.Get()}) {
    if (b != nullptr) EnsureVisual(b);
  }
  for (const auto& b : warehousePageButtons) {
    if (b) EnsureVisual(b.Get());
  }
}

InventoryViewController::ButtonVisualRuntime& InventoryViewController::EnsureVisual(
    eng::Button* button) {
  auto found = buttonVisuals_.find(button);
  // A live record is returned untouched. That matters for baseScale: reading it again from a
  // button that is currently enlarged would make the larger size the new normal. A record whose
  // button has died is filled in again.
  if (found != buttonVisuals_.end() && found->second.button) return found->second;
  ButtonVisualRuntime& record = buttonVisuals_[button];
  eng::GameObject& object = button->GetGameObject();
  record.button = button;
  record.background = object.GetComponent<eng::Image>();
  record.textGraphic = object.GetComponentInChildren<eng::TextLabel>(true);
  record.rectTransform = object.GetTransformAs<eng::RectTransform>();
  record.baseScale =
      record.rectTransform ? record.rectTransform->LocalScale() : eng::Vector3{1, 1, 1};
  eng::GameObject* bar = object.FindChild(kIndicatorName);
  // An existing child of this name is reused, so a bar that is already there isn't doubled.
  if (bar != nullptr) {
    record.indicator = bar->GetComponent<eng::Image>();
  } else {
    eng::GameObject& made = GetScene().CreateUIObject(kIndicatorName, object);
    auto* rect = made.GetTransformAs<eng::RectTransform>();
    // The anchors span the button's bottom edge, so a width delta of 0 means the full button
    // width; the pivot at the bottom lets the bar grow upwards by indicatorHeight.
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({0, indicatorHeight});
    auto& image = made.AddComponent<eng::Image>();
    eng::Color c = indicatorColor;
    // Starts transparent; Transition fades the alpha to 1 on selection and back to 0 afterwards.
    c.a = 0;
    image.SetColor(c);
    // The bar lies over the button and must not take its clicks.
    image.SetRaycastTarget(false);
    record.indicator = &image;
  }
  return record;
}

const InventoryViewController::ButtonVisualRuntime* InventoryViewController::VisualOf(
    const eng::Button* button) const {
  // A pure lookup: unlike EnsureVisual it creates nothing and gives null for a button without a
  // record.
  auto it = buttonVisuals_.find(button);
  return it == buttonVisuals_.end() ? nullptr : &it->second;
}

void InventoryViewController::SetSelectionState(eng::Button* button, bool selected) {
  if (button == nullptr) return;
  ButtonVisualRuntime& record = EnsureVisual(button);
  // Two fades on one button would write the same colours in turn, so the old one is stopped first.
  // The new one starts from the colours and scale reached so far, which avoids a jump.
  if (record.transitionRoutine.IsRunning()) StopRoutine(record.transitionRoutine);
  // While this object is inactive no fade is started, and colours, scale and bar stay as they are.
  // The interactable flag and ButtonLook below are still updated.
  if (GetGameObject().ActiveInHierarchy()) {
    record.transitionRoutine = StartRoutine(Transition(button, selected));
  }
  // The selected button stops taking clicks, so the current tab or page can't be chosen again
  // until another is selected.
  button->SetInteractable(!selected);
  ButtonLook::SetSelected(*button, selected);
}

eng::Routine InventoryViewController::Transition(eng::Button* button, bool selected) {
  const eng::Ref<eng::Button> buttonRef = button;
  // This reference is used just before the first wait. Later steps look the record up again and
  // check buttonRef, since the button may be destroyed between frames.
  ButtonVisualRuntime& record = buttonVisuals_[button];
  const eng::Color bgStart =
      record.background ? record.background->GetColor() : eng::Color::White();
  const eng::Color textStart =
      record.textGraphic ? record.textGraphic->GetColor() : eng::Color::White();
  const eng::Vector3 scaleStart =
      record.rectTransform ? record.rectTransform->LocalScale() : eng::Vector3{1, 1, 1};
  const eng::Color barStart =
      record.indicator ? record.indicator->GetColor() : eng::Color{0, 0, 0, 0};
  eng::Color bgTarget = selected ? selectedTypeColor : normalTypeColor;
  // The background ends opaque whatever alpha the configured colours carry.
  bgTarget.a = 1;
  const eng::Color textTarget = selected ? selectedTextColor : normalTextColor;
  const float scaleFactor = selected ? selectedScale : 1.f;
  // The target is built from baseScale, not from the present scale, so repeated selections don't
  // add up: a base of 1 goes to 1.05 and returns to 1.
  const eng::Vector3 scaleTarget{record.baseScale.x * scaleFactor, record.baseScale.y * scaleFactor,
                                 record.baseScale.z * scaleFactor};
  eng::Color barTarget = indicatorColor;
  barTarget.a = selected ? 1.f : 0.f;

  auto apply = [&](float t) {
    if (!buttonRef) return;
    ButtonVisualRuntime& r = buttonVisuals_[button];
    if (r.background) r.background->SetColor(Lerp(bgStart, bgTarget, t));
    if (r.textGraphic) r.textGraphic->SetColor(Lerp(textStart, textTarget, t));
    if (r.rectTransform) r.rectTransform->SetLocalScale(Lerp(scaleStart, scaleTarget, t));
    if (r.indicator) r.indicator->SetColor(Lerp(barStart, barTarget, t));
  };
  float elapsed = 0;
  while (elapsed < stateTransitionDuration) {
    // Unscaled time keeps the fade moving while game time is slowed or stopped. With a duration of
    // 0.12 and frames of 0.05 s, t runs 0.42, 0.83, then 1.25 clamped to 1.
    elapsed += eng::Time::UnscaledDeltaTime();
    const float t = stateTransitionDuration <= 0
                        ? 1.f
                        : std::clamp(elapsed / stateTransitionDuration, 0.f, 1.f);
    apply(t);
    co_await eng::NextFrame{};
  }
  // Sets the exact end state, and is the sole step when the duration is zero or negative and the
  // loop is skipped.
  apply(1.f);
  // Clears the handle so the next SetSelectionState finds no routine to stop.
  if (buttonRef) buttonVisuals_[button].transitionRoutine = {};
}

void InventoryViewController::ApplyButtonVisibility() {
  auto show = [](const eng::Ref<eng::Button>& b, bool visible) {
    if (b) b->GetGameObject().SetActive(visible);
  };
  // Bag-only mode overrides the per-tab settings and hides the warehouse actions too. The page
  // buttons aren't handled here: RefreshPageButtons hides them by taking the page count as 0.
  const bool normal = !bagOnlyMode_;
  show(consumableButton, normal && showConsumable);
  show(equipmentButton, normal && showEquipment);
  show(materialButton, normal && showMaterial);
  show(buildingMaterialButton, normal && showBuildingMaterial);
  show(questItemButton, normal && showQuestItem);
  show(miscellaneousButton, normal && showMiscellaneous);
  show(bagButton, normal && showBagButton);
  show(nextPageButton, normal);
  show(storeAllToWarehouseButton, normal);
  show(sortWarehouseButton, normal);
}

void InventoryViewController::ApplySectionVisibility() {
  // Without section roots the layout isn't split, and nothing is switched on or off.
  if (!inventorySectionRoot && !bagSectionRoot) return;
  if (inventorySectionRoot) inventorySectionRoot->SetActive(!bagOnlyMode_);
  if (bagSectionRoot) {
    // The bag section stays on in both modes; with no root for it, the bag grid's own object is
    // switched on instead.
    bagSectionRoot->SetActive(true);
  } else if (bagGrid) {
    bagGrid->GetGameObject().SetActive(true);
  }
}

void InventoryViewController::RefreshTabHighlight() {
  const std::pair<eng::Button*, ItemType> tabs[] = {
      {consumableButton.Get(), ItemType::Consumable},
      {equipmentButton.Get(), ItemType::Equipment},
      {materialButton.Get(), ItemType::Material},
      {buildingMaterialButton.Get(), ItemType::BuildingMaterial},
      {questItemButton.Get(), ItemType::QuestItem},
      {miscellaneousButton.Get(), ItemType::Miscellaneous}};
  for (const auto& [button, type] : tabs) {
    // The test on currentIsBag_ keeps the last category from lighting up next to the bag tab,
    // since currentType_ retains its value while the bag is shown.
    SetSelectionState(button, !currentIsBag_ && currentType_ == type);
  }
  SetSelectionState(bagButton.Get(), currentIsBag_);
}

// ---- views -------------------------------------------------------------------------------

void InventoryViewController::ChooseDefaultView() {
  if (bagOnlyMode_) {
    currentIsBag_ = true;
    ShowBagIn(GetCurrentPrimaryGrid());
    RefreshTabHighlight();
    return;
  }
  // The order of this list is the priority: equipment comes first, and the first category that is
  // enabled wins. The bag is tried after them, and both are opened without the click sound.
  const std::pair<bool, ItemType> order[] = {
      {showEquipment, ItemType::Equipment}, {showConsumable, ItemType::Consumable},
      {showMaterial, ItemType::Material},   {showBuildingMaterial, ItemType::BuildingMaterial},
      {showQuestItem, ItemType::QuestItem}, {showMiscellaneous, ItemType::Miscellaneous}};
  for (const auto& [shown, type] : order) {
    if (shown) {
      SelectCategory(type, false);
      return;
    }
  }
  if (showBagButton) {
    SelectBag(false);
  } else {
    RefreshPageButtons();
  }
}

void InventoryViewController::PointPageGridAtInventoryGrid() const {
  // Undoes the detaching done by ShowBagIn. It can be const because it alters the shared
  // navigation, not this object.
  if (navigation && inventoryGrid) navigation->InventoryItemGrid = inventoryGrid.Get();
}

void InventoryViewController::SelectCategory(ItemType type, bool withSound) {
  if (withSound) UIAudio::PlayClick();
  InventoryManager* manager = inventoryManager.Get();
  // The sound has already played by now, so a click is heard even when there is no manager or the
  // mode forbids categories.
  if (manager == nullptr || bagOnlyMode_) return;
  // Both fields are set before the refreshes below, which read them to decide what to highlight
  // and how many pages to offer.
  currentIsBag_ = false;
  currentType_ = type;
  PointPageGridAtInventoryGrid();
  if (navigation) navigation->SetInventoryType(type);
  RefreshTabHighlight();
  RefreshSeparateBagGrid();
  RefreshPageButtons();
}

void InventoryViewController::SelectBag(bool withSound) {
  if (withSound) UIAudio::PlayClick();
  InventoryManager* manager = inventoryManager.Get();
  if (manager == nullptr) return;
  currentIsBag_ = true;
  if (bagOnlyMode_) {
    ShowBagIn(GetCurrentPrimaryGrid());
  } else {
    // ShowBagIn detaches the page grid again once it draws the bag there. If no bag can be had it
    // returns earlier, and the grid stays attached for warehouse pages.
    PointPageGridAtInventoryGrid();
    ShowBagIn(inventoryGrid.Get());
  }
  RefreshTabHighlight();
  RefreshPageButtons();
}

void InventoryViewController::OnNextPage() {
  UIAudio::PlayClick();
  InventoryManager* manager = inventoryManager.Get();
  // Turning a page would draw warehouse items over the bag, so paging is ignored while the bag is
  // on show.
  if (manager == nullptr || IsViewingBag()) return;
  PointPageGridAtInventoryGrid();
  if (navigation) navigation->SwitchNextInventory();
  RefreshPageButtons();
}

void InventoryViewController::OnPage(int index) {
  UIAudio::PlayClick();
  InventoryManager* manager = inventoryManager.Get();
  if (manager == nullptr || IsViewingBag()) return;
  PointPageGridAtInventoryGrid();
  // The buttons are repainted just when the navigation reports success; otherwise the highlight
  // stays where it was.
  if (navigation && navigation->SetInventoryPage(index)) RefreshPageButtons();
}

std::string InventoryViewController::StoreAllMessage(int stored, int failed) {
  // Nothing stored means either no room (failed above 0) or nothing to store. With stored 3 and
  // failed 2 the last branch gives "已入库3件物品，仍有2件因仓库空间不足未入库。".
  if (stored <= 0) {
    return failed > 0 ? "仓库空间不足，未能完成入库。" : "背包中没有可入库物品。";
  }
  if (failed <= 0) return "已入库" + std::to_string(stored) + "件物品。";
  return "已入库" + std::to_string(stored) + "件物品，仍有" + std::to_string(failed) +
         "件因仓库空间不足未入库。";
}

void InventoryViewController::OnStoreAll() {
  UIAudio::PlayClick();
  InventoryManager* manager = inventoryManager.Get();
  if (manager == nullptr) return;
  int failed = 0;
  const int stored = manager->TryStoreAllBagItemsToWarehouse(failed);
  ReShowBagViews();
  RefreshBagValue(true);
  // When the primary grid shows the bag, ReShowBagViews has already redrawn it; a warehouse page
  // needs its own redraw to show what came in.
  if (!currentIsBag_ && inventoryGrid) {
    PointPageGridAtInventoryGrid();
    if (navigation) navigation->ShowInventoryItems();
  }
  Toast(StoreAllMessage(stored, failed));
}

void InventoryViewController::OnSort() {
  UIAudio::PlayClick();
  InventoryManager* manager = inventoryManager.Get();
  if (manager == nullptr) return;
  // Sorting works on the navigation's current type, which isn't what the user sees while the bag
  // is shown, so a hint is given instead.
  if (IsViewingBag()) {
    Toast("当前显示的是背包，请先切换到仓库分类后再整理。");
    return;
  }
  // Without a navigation the count is 0, which leads to the "nothing to sort" message below.
  const int sorted = navigation ? navigation->SortWarehouseByCurrentType() : 0;
  if (inventoryGrid) {
    PointPageGridAtInventoryGrid();
    if (navigation) navigation->ShowInventoryItems();
  }
  Toast(sorted > 0 ? "已按品质、子类型和同种物品完成整理。" : "当前仓库没有可整理的物品。");
}

void InventoryViewController::Toast(const std::string& message) const {
  if (NotificationPanel* toasts = notificationPanel.Get()) toasts->ShowMessage(message);
}

void InventoryViewController::HandleBagChanged() {
  // The redraw comes first, then the value is forced, so the label doesn't depend on the hash
  // noticing the change.
  ReShowBagViews();
  RefreshBagValue(true);
  RefreshPageButtons();
}

void InventoryViewController::HandleWarehouseChanged() {
  InventoryManager* manager = inventoryManager.Get();
  // While the bag is shown the grid is left alone, or a warehouse page would replace it. The page
  // buttons are refreshed regardless, because the number of pages may differ.
  if (manager != nullptr && !IsViewingBag() && inventoryGrid) {
    PointPageGridAtInventoryGrid();
    if (navigation) navigation->ShowInventoryItems();
  }
  RefreshPageButtons();
}

void InventoryViewController::ShowBagIn(ItemGrid* grid) {
  InventoryManager* manager = inventoryManager.Get();
  if (grid == nullptr || manager == nullptr) return;
  // A bag view must never edit a grid that nobody keeps: without a bag yet, have it made.
  if (!manager->BagInventoryData) manager->RefreshBagCapacity();
  // RefreshBagCapacity may still leave no bag; the grid then keeps its present content.
  if (!manager->BagInventoryData) return;
  // A grid showing the bag must not be the one warehouse pages are redrawn into.
  if (navigation && navigation->InventoryItemGrid.Get() == static_cast<InventoryGridView*>(grid)) {
    navigation->InventoryItemGrid = nullptr;
  }
  // The primary grid also serves pages of one category, so the filter is turned off before the
  // bag, which can mix types, is built into it.
  grid->UseItemTypeFilter = false;
  grid->BuildFromData(manager->BagInventoryData);
  RefreshBagValue(true);
}

void InventoryViewController::ReShowBagViews() {
  if (bagOnlyMode_) {
    ShowBagIn(GetCurrentPrimaryGrid());
    return;
  }
  // A missing bag grid is passed as null, which ShowBagIn ignores. The primary grid follows just
  // when it too shows the bag.
  ShowBagIn(bagGrid.Get());
  if (currentIsBag_) ShowBagIn(inventoryGrid.Get());
}

void InventoryViewController::RefreshSeparateBagGrid() {
  if (bagOnlyMode_) {
    ShowBagIn(GetCurrentPrimaryGrid());
  } else if (!showBagButton) {
    ShowBagIn(bagGrid.Get());
  }
}

void InventoryViewController::SetBagOnlyMode(bool enabled) {
  if (enabled == bagOnlyMode_) {
    // With no change of mode the selection and grids stay as they are; just the section objects
    // are put right again.
    ApplySectionVisibility();
    return;
  }
  // Set before the calls below, because visibility, default view and page count all depend on it.
  bagOnlyMode_ = enabled;
  ApplyButtonVisibility();
  ApplySectionVisibility();
  if (enabled) {
    currentIsBag_ = true;
    RefreshTabHighlight();
    ShowBagIn(GetCurrentPrimaryGrid());
  } else {
    // Leaving the mode opens the first enabled category again, not the one shown before it was
    // entered.
    ChooseDefaultView();
    RefreshSeparateBagGrid();
  }
  RefreshBagValue(true);
  RefreshPageButtons();
}

void InventoryViewController::SetBagTotalValueVisible(bool visible) {
  // RefreshBagValue reads this flag each frame, so switching the label object alone would be
  // undone at the next LateUpdate.
  showBagTotalValueText_ = visible;
  if (bagTotalValueText) bagTotalValueText->GetGameObject().SetActive(visible);
}

ItemGrid* InventoryViewController::GetCurrentPrimaryGrid() const {
  return inventoryGrid ? inventoryGrid.Get() : bagGrid.Get();
}

bool InventoryViewController::TryResolveBagDoubleClickGridTarget(const ItemGrid* sourceGrid,
                                                                 ItemGrid*& targetGrid) const {
  // Cleared first, so a false result leaves null and not the caller's old pointer.
  targetGrid = nullptr;
  if (bagDoubleClickTarget != BagDoubleClickTargetMode::PrimaryGrid) return false;
  ItemGrid* target = bagDoubleClickPrimaryTargetOverride ? bagDoubleClickPrimaryTargetOverride.Get()
                                                         : GetCurrentPrimaryGrid();
  // A grid can't be the double-click target of its own items, so the source grid itself yields
  // false.
  if (target == nullptr || target == sourceGrid) return false;
  targetGrid = target;
  return true;
}

bool InventoryViewController::IsBagDoubleClickPrimaryTarget(const ItemGrid* grid) const {
  // The null check comes first because with no target grid at all, null would otherwise equal the
  // missing target and count as a match.
  if (bagDoubleClickTarget != BagDoubleClickTargetMode::PrimaryGrid || grid == nullptr)
    return false;
  const ItemGrid* target = bagDoubleClickPrimaryTargetOverride
                               ? bagDoubleClickPrimaryTargetOverride.Get()
                               : GetCurrentPrimaryGrid();
  return grid == target;
}

bool InventoryViewController::TryResolveBagGridForTransfer(const ItemGrid* sourceGrid,
                                                           ItemGrid*& targetGrid) const {
  targetGrid = nullptr;
  ItemGrid* target = bagGrid.Get();
  // Without a separate bag grid, the primary grid stands in, but only while it shows the bag;
  // otherwise the item would go to a warehouse page.
  if (target == nullptr && IsViewingBag()) target = GetCurrentPrimaryGrid();
  if (target == nullptr || target == sourceGrid) return false;
  targetGrid = target;
  return true;
}

// ---- bag value ---------------------------------------------------------------------------

int32_t InventoryViewController::ComputeBagStateHash(const InventoryGridData* bag) {
  if (bag == nullptr) return 0;
  const auto& entries = bag->Items();
  // Unsigned, so the wrap is defined.
  uint32_t h = 527u + static_cast<uint32_t>(entries.size());
  for (const auto& entry : entries) {
    h *= 31u;
    // The multiplication above has already happened, so an empty slot still counts by position:
    // one null entry gives (527 + 1) * 31 = 16368.
    if (!entry) continue;
    const std::shared_ptr<ItemData> data =
        entry->itemRuntime ? entry->itemRuntime->Data() : std::shared_ptr<ItemData>{};
    const uint32_t count = static_cast<uint32_t>(PiecesOf(*entry));
    const uint32_t price = data ? static_cast<uint32_t>(data->price) : 0u;
    // std::hash is stable within one run of the program but may differ between runs, so the result
    // suits comparison in memory and not saving.
    const uint32_t idHash = data && !eng::Text::IsBlank(data->itemID)
                                ? static_cast<uint32_t>(std::hash<std::string>{}(data->itemID))
                                : 0u;
    // Position is mixed in although it doesn't affect the value, so moving an item also triggers a
    // recount. Different bags can share a hash, which is why equality is just a hint that nothing
    // changed.
    h = ((((h + static_cast<uint32_t>(entry->x)) * 31u + static_cast<uint32_t>(entry->y)) * 31u +
          count) *
             31u +
         price) *
            31u +
        idHash;
  }
  return static_cast<int32_t>(h);
}

int32_t InventoryViewController::ComputeBagTotalValue(const InventoryGridData* bag) {
  if (bag == nullptr) return 0;
  int64_t total = 0;
  for (const auto& entry : bag->Items()) {
    if (!entry || !entry->itemRuntime || !entry->itemRuntime->Data()) continue;
    const int64_t price = entry->itemRuntime->Data()->price;
    // Negative prices are skipped, so they can't lower the total, and the running sum can't
    // shrink.
    if (price < 0) continue;
    total += PiecesOf(*entry) * price;
    // Since later entries can't reduce the sum, stopping at the limit gives the final answer: 30
    // pieces at 100,000,000 make 3,000,000,000, returned as 2,147,483,647.
    if (total >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(total);
}

void InventoryViewController::RefreshBagValue(bool force) {
  if (!bagTotalValueText) return;
  // A hidden label leaves the stored hash untouched, so a change made meanwhile is noticed on the
  // first pass after it is shown again.
  if (!showBagTotalValueText_) {
    bagTotalValueText->GetGameObject().SetActive(false);
    return;
  }
  bagTotalValueText->GetGameObject().SetActive(true);
  InventoryManager* manager = inventoryManager.Get();
  const InventoryGridData* bag = manager != nullptr ? manager->BagInventoryData.get() : nullptr;
  const int32_t hash = ComputeBagStateHash(bag);
  // The force flag bypasses the comparison, for callers that know the bag changed or need the text
  // written at first display.
  if (!force && hash == lastBagValueStateHash_) return;
  lastBagValueStateHash_ = hash;
  bagTotalValueText->SetText(
      eng::Text::Format(bagTotalValueFormat, CompactNumber::Format(ComputeBagTotalValue(bag))));
}

// ---- page buttons ------------------------------------------------------------------------

void InventoryViewController::RefreshPageButtons() {
  if (warehousePageButtons.empty()) return;
  InventoryManager* manager = inventoryManager.Get();
  int count = 0;
  int current = 0;
  // In either bag view, or without a manager, count stays 0 and the loop hides the page buttons.
  if (!bagOnlyMode_ && !currentIsBag_ && manager != nullptr) {
    count = std::max(0, manager->GetInventoryPageCount(currentType_));
    current = navigation ? std::max(0, navigation->GetCurrentInventoryPageIndex()) : 0;
  }
  // With five buttons and three pages, buttons 0 to 2 are shown and labelled 仓库1 to 仓库3, and 3 and
  // 4 are hidden. Pages beyond the last button get none.
  for (size_t i = 0; i < warehousePageButtons.size(); ++i) {
    eng::Button* button = warehousePageButtons[i].Get();
    if (button == nullptr) continue;
    const bool active = static_cast<int>(i) < count;
    button->GetGameObject().SetActive(active);
    // Hidden buttons keep their old selection state; it is set again when they next become active.
    if (!active) continue;
    if (auto* label = button->GetGameObject().GetComponentInChildren<eng::TextLabel>(true)) {
      label->SetText(eng::Text::Format(warehousePageButtonLabelFormat, static_cast<int>(i) + 1));
    }
    SetSelectionState(button, static_cast<int>(i) == current);
  }
}

}  // namespace game
