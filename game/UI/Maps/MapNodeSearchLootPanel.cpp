/*
 * Fills a loot grid from a search record, reveals its items in turn and puts everything back on
 * closing. Both ways of showing drops build a shared context and open the panel, which stops any
 * earlier reveal, rebuilds the item views greyed and then either reveals all of them or starts the
 * timed routine. The routine moves the magnifier, and the per-frame update circles it while the
 * reveal runs. The tracked views, the revealed set and the saved looks describe the same opening
 * and are cleared together. The grid asks this panel whether an item may be picked, which ties
 * dragging to the revealed set.
 */
#include "game/UI/Maps/MapNodeSearchLootPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Pools/ObjPools.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Maps/MapSearchLootGrid.h"

namespace game {

void MapNodeSearchLootPanel::Awake() {
  // The grid's pick check comes back to CanPickItem, so an item becomes free as soon as the reveal
  // adds it to revealedItems_.
  if (auto* grid = lootGrid.Get())
    grid->SetPickRule([this](const Item* item) { return CanPickItem(item); });
  if (auto* close = closeButton.Get()) {
    close->RemoveAllClickListeners();
    close->AddClickListener([this] { Close(); });
  }
  if (auto* magnifier = magnifierOrbit.Get()) {
    // The starting parent is remembered as the space in which orbit positions are worked out.
    // Without a RectTransform parent the magnifier can still be shown, but it is not placed on the
    // item.
    if (auto* parent = magnifier->Parent())
      magnifierHome_ = dynamic_cast<eng::RectTransform*>(parent);
    magnifier->GetGameObject().SetActive(false);
  }
}

void MapNodeSearchLootPanel::OnDestroy() {
  if (auto* close = closeButton.Get()) close->RemoveAllClickListeners();
  SlideAnimatedPanel::OnDestroy();
}

void MapNodeSearchLootPanel::ShowDrops(const MapSearchLootPanelContext& context) {
  Open(PanelContext(std::make_shared<MapSearchLootPanelContext>(context)));
}

// Wraps a bare item list in a context without grid data, so RebuildItems has to find a spot for
// each item. Null items are left out but still use up a number: with the second of three null, the
// ids are legacy_0 and legacy_2.
void MapNodeSearchLootPanel::ShowDrops(const std::vector<std::shared_ptr<ItemData>>& items) {
  auto context = std::make_shared<MapSearchLootPanelContext>();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i])
      context->entries.push_back({"legacy_" + std::to_string(i), items[i], nullptr, false});
  Open(PanelContext(std::move(context)));
}

// Gives at least 1 by 1 when a grid is set; without one both sizes are 0 and the result is false.
bool MapNodeSearchLootPanel::TryGetLootGridSize(int& width, int& height) const {
  width = height = 0;
  const auto* grid = lootGrid.Get();
  if (!grid) return false;
  width = std::max(1, grid->GridWidth());
  height = std::max(1, grid->GridHeight());
  return true;
}

void MapNodeSearchLootPanel::OnOpen(const PanelContext& context) {
  // Reopening during the slide-out must not let that slide finish the close of this opening.
  ShowInPlace();
  // The pointer form of any_cast yields null for another type instead of throwing. Without a
  // usable context, a record still held from the current opening is kept, and otherwise an empty
  // one stands in, so the code below can rely on activeContext_.
  const auto* shared = std::any_cast<std::shared_ptr<MapSearchLootPanelContext>>(&context);
  if (shared && *shared) activeContext_ = *shared;
  if (!activeContext_) activeContext_ = std::make_shared<MapSearchLootPanelContext>();
  // An earlier reveal cut short by this opening leaves no magnifier behind.
  StopReveal();
  RebuildItems(activeContext_->entries);
  if (activeContext_->skipRevealAnimation) {
    ForceRevealAllItems();
    SetCloseInteractable(true);
  } else {
    revealRoutine_ = StartRoutine(RevealRoutine());
  }
}

void MapNodeSearchLootPanel::OnClose() {
  // The local copy keeps the record and its callback alive after activeContext_ is reset.
  // Resetting before the callback also means that a callback opening the panel again does not lose
  // its new record here.
  const std::shared_ptr<MapSearchLootPanelContext> context = activeContext_;
  StopReveal();
  activeContext_.reset();
  ReleaseRuntimeItems();
  if (auto* grid = lootGrid.Get()) grid->ClearEquipSlot(false);
  // After the views are put back, so the record sees the grid as the player left it.
  if (context && context->onPanelClosed) context->onPanelClosed();
}

// Cuts a reveal short without calling onRevealFinished, which FinishReveal calls when the routine
// reaches its end. The running check makes this harmless when no reveal is under way.
void MapNodeSearchLootPanel::StopReveal() {
  if (revealRoutine_.IsRunning()) StopRoutine(revealRoutine_);
  revealRoutine_ = {};
  isRevealing_ = false;
  if (auto* magnifier = magnifierOrbit.Get()) magnifier->GetGameObject().SetActive(false);
}

void MapNodeSearchLootPanel::RebuildItems(const std::vector<MapSearchLootEntryContext>& entries) {
  MapSearchLootGrid* grid = lootGrid.Get();
  if (!grid) return;
  // Looks are restored before the grid is cleared, because ReleaseRuntimeItems recognises its
  // views by their still being children of the grid.
  ReleaseRuntimeItems();
  grid->ClearEquipSlot(false);
  // With grid data the items already have their places, and the views are only matched to entries.
  // Without it, the loop below makes a runtime item and a view for each unpicked entry.
  if (activeContext_ && activeContext_->gridData) {
    grid->BuildFromData(activeContext_->gridData);
    BuildRuntimeItemsFromGrid(entries);
    return;
  }
  for (const auto& entry : entries) {
    if (entry.picked || !entry.itemData) continue;
    std::shared_ptr<ItemRuntime> runtime = CreateRuntime(entry.itemData);
    if (!runtime || !grid->gridData) continue;
    const auto spot = grid->gridData->FindSpaceForObject(runtime);
    // An item that finds no room is skipped and the next one is tried, since a smaller item may
    // still fit.
    if (!spot) continue;
    Item* view = SpawnItemView();
    if (!view) continue;
    view->Bind(runtime);
    if (!grid->PlaceItem(view, spot->x, spot->y)) {
      // A view the grid refused is not in runtimeItems_, so the later release would miss it; it
      // goes back to the pool here.
      if (ObjPools* pool = pools.Get())
        pool->ReturnToPool(ItemGrid::ItemPoolTag, &view->GetGameObject());
      continue;
    }
    SetItemVisual(view, false);
    runtimeItems_.emplace_back(view);
  }
}

// Tracks views in the order of the entries, not of their places in the grid, and that is the order
// in which they are revealed. An entry without a view is passed over.
void MapNodeSearchLootPanel::BuildRuntimeItemsFromGrid(
    const std::vector<MapSearchLootEntryContext>& entries) {
  std::unordered_set<const Item*> assigned;
  for (const auto& entry : entries) {
    if (entry.picked) continue;
    Item* view = FindItemViewByEntry(entry, assigned);
    if (!view) continue;
    assigned.insert(view);
    runtimeItems_.emplace_back(view);
    SetItemVisual(view, false);
  }
}

// An entry with a runtime item matches that very object; one without matches by item data. Two
// entries sharing the same data would both find the first view, so views already in `assigned` are
// skipped: the first entry takes view A and the second takes view B.
Item* MapNodeSearchLootPanel::FindItemViewByEntry(
    const MapSearchLootEntryContext& entry, const std::unordered_set<const Item*>& assigned) const {
  const MapSearchLootGrid* grid = lootGrid.Get();
  if (!grid || !grid->gridData) return nullptr;
  for (const auto& placed : grid->gridData->Items()) {
    if (!placed || !placed->itemRuntime) continue;
    const bool same = entry.itemRuntime ? placed->itemRuntime == entry.itemRuntime
                                        : placed->itemRuntime->Data() == entry.itemData;
    if (!same) continue;
    Item* view = grid->GetItem(placed->x, placed->y);
    if (view && !assigned.count(view)) return view;
  }
  return nullptr;
}

void MapNodeSearchLootPanel::ReleaseRuntimeItems() {
  // Only views still standing in the loot grid are ours to give back (the grid's clear returns
  // them to the pool); a view the player moved into the bag belongs to the bag now. Each gets
  // its own look back first, so a pooled view never comes out greyed or without its icon.
  const MapSearchLootGrid* grid = lootGrid.Get();
  for (const auto& ref : runtimeItems_) {
    Item* view = ref.Get();
    if (!view) continue;
    auto snapshot = visualSnapshotByItem_.find(view);
    if (snapshot == visualSnapshotByItem_.end()) continue;
    if (!grid || view->GetTransform().Parent() != &grid->GetTransform()) continue;
    if (auto* icon = view->iconImg.Get()) {
      icon->SetEnabled(snapshot->second.iconEnabled);
      icon->SetColor(snapshot->second.iconColor);
    }
    if (auto* bg = view->BgImg.Get()) {
      bg->SetEnabled(snapshot->second.bgEnabled);
      bg->SetColor(snapshot->second.bgColor);
    }
  }
  runtimeItems_.clear();
  revealedItems_.clear();
  visualSnapshotByItem_.clear();
}

Item* MapNodeSearchLootPanel::SpawnItemView() {
  ObjPools* pools = this->pools.Get();
  if (!pools) return nullptr;
  eng::GameObject* object = pools->GetPooledObject(ItemGrid::ItemPoolTag);
  if (!object) return nullptr;
  Item* view = object->GetComponent<Item>();
  if (!view) {
    // An object without an Item component is handed back at once, so a failed spawn does not drain
    // the pool.
    pools->ReturnToPool(ItemGrid::ItemPoolTag, object);
    return nullptr;
  }
  object->SetActive(true);
  return view;
}

// The inventory makes the runtime item when there is one. Otherwise equipment gets its own runtime
// type and anything else the plain one, each created with 1 as its second argument.
std::shared_ptr<ItemRuntime> MapNodeSearchLootPanel::CreateRuntime(
    const std::shared_ptr<ItemData>& itemData) const {
  if (!itemData) return nullptr;
  if (const InventoryManager* inventory = inventoryManager.Get())
    return inventory->CreateRuntimeForDrop(itemData);
  if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(itemData))
    return std::make_shared<EquipItemRuntime>(std::move(equipment), 1);
  return std::make_shared<ItemRuntime>(itemData, 1);
}

void MapNodeSearchLootPanel::SetItemVisual(Item* item, bool revealed) {
  if (!item) return;
  eng::Image* icon = item->iconImg.Get();
  eng::Image* bg = item->BgImg.Get();
  // The look is saved on the first call for a view, before anything is changed. Later calls find
  // the entry and leave it alone; saving again would record the greyed look as the item's own.
  auto [it, added] = visualSnapshotByItem_.try_emplace(item);
  if (added) {
    it->second.iconEnabled = icon && icon->Enabled();
    it->second.iconColor = icon ? icon->GetColor() : eng::Color::White();
    it->second.bgEnabled = bg && bg->Enabled();
    it->second.bgColor = bg ? bg->GetColor() : eng::Color::White();
  }
  const ItemVisualSnapshot& snapshot = it->second;
  if (revealed) {
    if (icon) {
      icon->SetEnabled(snapshot.iconEnabled);
      // A revealed icon takes revealedTint rather than its saved colour, which comes back in
      // ReleaseRuntimeItems. The background gets its own colour back right away.
      icon->SetColor(revealedTint);
    }
    if (bg) {
      bg->SetEnabled(snapshot.bgEnabled);
      bg->SetColor(snapshot.bgColor);
    }
    return;
  }
  if (icon) {
    // With hideIconUntilRevealed the icon is switched off and just the background is greyed;
    // otherwise both stay as enabled as they were and take hiddenTint.
    icon->SetEnabled(hideIconUntilRevealed ? false : snapshot.iconEnabled);
    if (!hideIconUntilRevealed) icon->SetColor(hiddenTint);
  }
  if (bg) {
    bg->SetEnabled(snapshot.bgEnabled);
    bg->SetColor(hiddenTint);
  }
}

void MapNodeSearchLootPanel::ForceRevealAllItems() {
  for (const auto& ref : runtimeItems_)
    if (Item* view = ref.Get()) {
      SetItemVisual(view, true);
      revealedItems_.insert(view);
    }
}

// Scans the tracked views one after another. With the default times, three items take 3 × (0.9 +
// 0.08) = 2.94 seconds, as the gap also follows the last item. With no items it goes straight to
// FinishReveal.
eng::Routine MapNodeSearchLootPanel::RevealRoutine() {
  isRevealing_ = true;
  if (disableCloseDuringReveal) SetCloseInteractable(false);
  for (size_t i = 0; i < runtimeItems_.size(); ++i) {
    Item* view = runtimeItems_[i].Get();
    if (!view) continue;
    FocusMagnifier(view, true);
    co_await eng::WaitForSecondsRealtime{std::max(0.01f, perItemScanDuration)};
    // The view is fetched again because it may have been destroyed or the list changed during the
    // wait. A view that is gone is not revealed, but the magnifier is still hidden.
    view = runtimeItems_.size() > i ? runtimeItems_[i].Get() : nullptr;
    FocusMagnifier(view, false);
    if (view) {
      SetItemVisual(view, true);
      revealedItems_.insert(view);
    }
    if (revealGapDuration > 0.f) co_await eng::WaitForSecondsRealtime{revealGapDuration};
  }
  FinishReveal();
}

void MapNodeSearchLootPanel::FinishReveal() {
  // The close button and the reveal state are settled before the callback, so the callback already
  // sees a finished reveal.
  SetCloseInteractable(true);
  revealRoutine_ = {};
  isRevealing_ = false;
  if (activeContext_ && activeContext_->onRevealFinished) activeContext_->onRevealFinished();
}

void MapNodeSearchLootPanel::SetCloseInteractable(bool interactable) {
  if (auto* close = closeButton.Get()) close->SetInteractable(interactable);
}

// Tells whether an unpicked entry of the open record stands for this item, using the same rule as
// FindItemViewByEntry: the runtime object if the entry has one, else the item data. Without an
// open record nothing is tracked.
bool MapNodeSearchLootPanel::IsTrackedLootItem(const Item* item) const {
  if (!item || !activeContext_) return false;
  const auto& runtime = item->Runtime();
  for (const auto& entry : activeContext_->entries) {
    if (entry.picked) continue;
    if (entry.itemRuntime ? entry.itemRuntime == runtime
                          : runtime && runtime->Data() == entry.itemData)
      return true;
  }
  return false;
}

// A tracked item has to be revealed first; an item that no unpicked entry matches can be picked at
// any time.
bool MapNodeSearchLootPanel::CanPickItem(const Item* item) const {
  if (!item) return false;
  if (IsTrackedLootItem(item)) return revealedItems_.count(item) > 0;
  return true;
}

// The bonus is used as a fraction: 0.25 turns 240 degrees per second into 300. A bonus below -1
// would reverse the turn, so the result stops at 0.
float MapNodeSearchLootPanel::GetEffectiveMagnifierRotateSpeed() const {
  float bonus = 0.f;
  if (const CollectionBuffService* service = collectionBuffService.Get())
    if (const auto* snapshot = service->CurrentSnapshot()) bonus = snapshot->searchScanSpeedPercent;
  return std::max(0.f, std::max(0.f, magnifierRotateSpeed) * (1.f + bonus));
}

// Each newly focused item starts the circle again at angle 0, to the right of its centre. If the
// item's bounds cannot be worked out, the magnifier keeps its earlier centre and angle.
void MapNodeSearchLootPanel::FocusMagnifier(Item* item, bool visible) {
  eng::RectTransform* magnifier = magnifierOrbit.Get();
  if (!magnifier) return;
  magnifier->GetGameObject().SetActive(visible);
  eng::RectTransform* home = magnifierHome_.Get();
  if (visible && item && home) {
    if (magnifier->Parent() != home) magnifier->SetParent(home, false);
    eng::Vector2 centre;
    float radius = 0.f;
    if (TryGetItemOrbitData(item->Rect(), centre, radius)) {
      magnifierOrbitCenter_ = centre;
      magnifierOrbitAngle_ = 0.f;
      magnifierOrbitRadius = radius;
      UpdateMagnifierOrbitPosition();
    }
  }
  magnifier->SetLocalEulerZ(0.f);
}

// Takes the item's corners into the magnifier parent's space and uses the middle of their bounding
// box, so differences in scale or position between the two hierarchies are covered. Corners from
// 10 to 110 across and 20 to 60 up give the centre (60, 40). The radius is the configured one, not
// below 0, and is set even when the result is false.
bool MapNodeSearchLootPanel::TryGetItemOrbitData(const eng::RectTransform* itemRect,
                                                 eng::Vector2& localCenter,
                                                 float& orbitRadius) const {
  orbitRadius = std::max(0.f, magnifierOrbitRadius);
  const eng::RectTransform* home = magnifierHome_.Get();
  if (!itemRect || !home) return false;
  float minX = std::numeric_limits<float>::infinity(), minY = minX;
  float maxX = -minX, maxY = -minX;
  for (const eng::Vector3& corner : itemRect->GetWorldCorners()) {
    const eng::Vector3 local = home->InverseTransformPoint(corner);
    minX = std::min(minX, local.x);
    minY = std::min(minY, local.y);
    maxX = std::max(maxX, local.x);
    maxY = std::max(maxY, local.y);
  }
  // Bounds that are still infinite mean no usable corner was found, and a centre made from them
  // would not be a valid position.
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
    return false;
  localCenter = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
  return true;
}

void MapNodeSearchLootPanel::UpdateMagnifierOrbitPosition() {
  eng::RectTransform* magnifier = magnifierOrbit.Get();
  if (!magnifier) return;
  // The angle is kept in degrees, while cos and sin take radians. At 90 degrees, with radius 48
  // and centre (100, 50), the magnifier stands at (100, 98).
  const float a = magnifierOrbitAngle_ * 3.14159265358979f / 180.f;
  magnifier->SetAnchoredPosition({magnifierOrbitCenter_.x + magnifierOrbitRadius * std::cos(a),
                                  magnifierOrbitCenter_.y + magnifierOrbitRadius * std::sin(a)});
  magnifier->SetLocalEulerZ(0.f);
}

void MapNodeSearchLootPanel::Update() {
  eng::RectTransform* magnifier = magnifierOrbit.Get();
  if (!isRevealing_ || !magnifier || !magnifier->GetGameObject().ActiveSelf()) return;
  // Unscaled time matches the routine's real-time waits, so the circle keeps turning while game
  // time is paused. At 240 degrees per second, a frame of 0.05 seconds adds 12 degrees. Between
  // items the magnifier is inactive and the check above stops the angle.
  magnifierOrbitAngle_ += GetEffectiveMagnifierRotateSpeed() * eng::Time::UnscaledDeltaTime();
  UpdateMagnifierOrbitPosition();
}

}  // namespace game
