/*
 * Turns presses and releases over item grids into drags, swaps, taps and quick moves. A press only
 * records the grid, cell and position; Update then watches the pointer and lifts the item once it
 * has moved far enough, and the release either drops what is held or counts as a tap. While an
 * item is held, the original* fields remember where it has to go back to. A drop tests the whole
 * exchange before it writes, and selectedItem_ still being set afterwards means that it did not
 * happen.
 */
#include "game/UI/Items/InventoryController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/UIAudio.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Pools/ObjPools.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/EquipSlot.h"
#include "game/UI/Items/InventoryHighlight.h"
#include "game/UI/Items/InventoryPanel.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemDescPanel.h"
#include "game/UI/Items/ItemGrid.h"
#include "game/UI/Items/ItemPreviewHost.h"

namespace game {

namespace {

// A grid's pointer can still resolve while the grid is hidden or about to be destroyed; such a
// grid is no place for a drop or a highlight.
bool Usable(const ItemGrid* grid) {
  return grid != nullptr && !grid->IsMarkedForDestroy() && grid->IsActiveAndEnabled();
}

// The list of displaced items is thrown away on return, so this is only for cells already known to
// be free.
bool PlaceInto(ItemGrid& grid, Item* item, int x, int y) {
  std::vector<Item*> none;
  return grid.PlaceItem(item, x, y, none);
}

}  // namespace

void InventoryController::Start() {
  inventoryHighlight_ = GetGameObject().GetComponent<InventoryHighlight>();
  ResolveDragCanvas();
}

// ---- per frame -------------------------------------------------------------------------------

void InventoryController::Update() {
  if (developmentKeys) {
    if (eng::Input::KeyDownThisFrame(eng::Key::W)) InsertRandomItem();
    if (eng::Input::KeyDownThisFrame(eng::Key::Q)) CreateRandomItem();
  }
  if (eng::Input::KeyDownThisFrame(eng::Key::R)) RotateItem();
  if (selectedItem_) FollowPointer();
  // A release that reached no grid (the pressed grid went away mid-drag) still ends the drag.
  if (selectedItem_ && hasDraggedItem_ && !eng::Input::PointerHeld()) OnPointerUpAction({});
  // Comes after the lost-release check, so an item picked up in this frame is not dropped again
  // before the next Update.
  CheckDragStart();
  ItemGrid* grid = selectedItemGrid.Get();
  if (Usable(grid)) {
    UpdateHighlight();
  } else {
    // Forgetting the grid keeps a hidden one from staying the drop target, and clearing the memory
    // makes the highlight redraw even if the pointer comes back to the same cell.
    selectedItemGrid = nullptr;
    if (inventoryHighlight_) inventoryHighlight_->Show(false);
    ResetHighlightMemory();
  }
}

GridCell InventoryController::GetTileGridPosition() const {
  ItemGrid* grid = selectedItemGrid.Get();
  if (grid == nullptr) return {0, 0};
  eng::Vector2 p = eng::Input::PointerPosition();
  if (Item* held = selectedItem_.Get()) {
    // The pointer stands for the held item's centre; the result is its top-left cell.
    p.x -= static_cast<float>(held->WIDTH() - 1) * 50.f;
    // Half a cell for each cell beyond the first: an item 2 wide and 3 high lowers x by 50 and
    // raises y by 100, while a 1 by 1 item is not shifted.
    p.y += static_cast<float>(held->HEIGHT() - 1) * 50.f;
  }
  return grid->GetTileGridPosition(p);
}

void InventoryController::UpdateHighlight() {
  ItemGrid* grid = selectedItemGrid.Get();
  InventoryHighlight* highlight = inventoryHighlight_.Get();
  if (grid == nullptr || highlight == nullptr) return;
  // The highlight follows cell changes only; a new grid, a turn or a pick-up start afresh.
  if (highlightGrid_.Get() != grid) {
    highlightGrid_ = grid;
    ResetHighlightMemory();
  }
  const GridCell cell = GetTileGridPosition();
  // ResetHighlightMemory stores INT32_MIN in both coordinates, which matches no real cell, so the
  // call after a reset gets past this test and redraws.
  if (cell == oldPosition_) return;
  oldPosition_ = cell;
  if (Item* held = selectedItem_.Get()) {
    // Only the bounds are tested, so the highlight also shows over occupied cells, where a drop
    // may swap items or be refused.
    const bool inside = grid->gridData && grid->gridData->BoundaryCheck(
                                              cell.x, cell.y, held->WIDTH(), held->HEIGHT());
    highlight->Show(inside);
    if (!inside) return;
    highlight->SetSize(*held);
    highlight->SetParent(*grid);
    highlight->SetPosition(*grid, *held, cell.x, cell.y);
    return;
  }
  Item* under = grid->GetItem(cell.x, cell.y);
  if (under == nullptr) {
    highlight->Show(false);
    return;
  }
  highlight->Show(true);
  highlight->SetSize(*under);
  highlight->SetParent(*grid);
  // Uses the item's own stored cell, so the whole item is marked whichever of its cells the
  // pointer is on.
  highlight->SetPosition(*grid, *under);
}

// Tries the parents of this object first, then those of the grid under the pointer, and keeps the
// root canvas of the one found. When neither search succeeds canvas becomes null, and
// FollowPointer then does nothing.
eng::Canvas* InventoryController::ResolveDragCanvas() {
  eng::Canvas* found = GetGameObject().GetComponentInParent<eng::Canvas>(true);
  if (found == nullptr && selectedItemGrid) {
    found = selectedItemGrid->GetGameObject().GetComponentInParent<eng::Canvas>(true);
  }
  canvas = found != nullptr ? &found->RootCanvas() : nullptr;
  return canvas.Get();
}

void InventoryController::FollowPointer() {
  Item* held = selectedItem_.Get();
  eng::Canvas* dragCanvas = canvas.Get();
  if (held == nullptr || dragCanvas == nullptr) return;
  // The point computed below is in the drag canvas's space, so it is right only for a direct child
  // of that canvas.
  if (&held->GetTransform().Parent()->GetGameObject() != &dragCanvas->GetGameObject()) return;
  eng::RectTransform* canvasRect = dragCanvas->GetRectTransform();
  eng::Vector2 local;
  if (canvasRect != nullptr &&
      canvasRect->ScreenPointToLocal(eng::Input::PointerPosition(), local)) {
    held->GetTransform().SetLocalPosition({local.x, local.y, 0});
  }
}

// ---- press, drag, release ----------------------------------------------------------------------

void InventoryController::OnPointerDownAction(eng::Vector2 mousePos) {
  ItemGrid* grid = selectedItemGrid.Get();
  if (grid == nullptr) return;
  pointerDownGrid_ = grid;
  pointerPressed_ = true;
  hasDraggedItem_ = false;
  pointerDownPos_ = mousePos;
  // Asks the grid directly, because this class's own GetTileGridPosition would shift the point by
  // the size of a held item.
  pointerDownTile_ = grid->GetTileGridPosition(mousePos);
}

void InventoryController::CheckDragStart() {
  ItemGrid* grid = pointerDownGrid_.Get();
  if (!pointerPressed_ || selectedItem_ || grid == nullptr) return;
  const eng::Vector2 p = eng::Input::PointerPosition();
  const float dx = p.x - pointerDownPos_.x;
  const float dy = p.y - pointerDownPos_.y;
  // With the default threshold of 12, a move of (8, 8) is about 11.3 and starts nothing, while (9,
  // 8) is about 12.04 and starts a drag.
  if (std::sqrt(dx * dx + dy * dy) < dragThreshold) return;
  // Picks from the cell recorded at the press, since the pointer may already be over a neighbour.
  // On null no drag starts, hasDraggedItem_ stays false and the release is handled as a tap.
  Item* picked = grid->PickUpItem(pointerDownTile_.x, pointerDownTile_.y);
  if (picked == nullptr) return;
  selectedItem_ = picked;
  hasDraggedItem_ = true;
  if (itemDescPanel) itemDescPanel->Hide();
  originalGrid_ = grid;
  hadOriginalGrid_ = true;
  // The item's top-left cell, which can differ from the pressed cell when a larger item is grabbed
  // by another part.
  originalGridPos_ = {picked->onGridPositionX, picked->onGridPositionY};
  originalRotated_ = picked->rotated();
  ResetHighlightMemory();
  eng::Canvas* dragCanvas = ResolveDragCanvas();
  // Without a canvas the item is still held and a release still drops or returns it; it just does
  // not follow the pointer.
  if (dragCanvas == nullptr) return;
  picked->GetTransform().SetParent(&dragCanvas->GetTransform(), true);
  picked->GetTransform().SetLocalScale({1, 1, 1});
  picked->GetTransform().SetAsLastSibling();
  FollowPointer();
}

void InventoryController::OnPointerUpAction(eng::Vector2 /*mousePos*/) {
  // Either a press or a held item is enough. When Update has already ended the drag, a late
  // release finds neither and does nothing.
  if (!pointerPressed_ && !selectedItem_) return;
  if (selectedItem_) {
    ItemGrid* target = selectedItemGrid.Get();
    if (Usable(target)) TryDrop(*target);
    // TryDrop clears selectedItem_ on success, so an item still held here was refused or had no
    // usable grid under it.
    if (selectedItem_) {
      UIAudio::PlayDragFail();
      ReturnToOrigin();
    }
    ResetHighlightMemory();
  } else if (!hasDraggedItem_) {
    // Nothing is held and no drag began since the press, so this is a tap on the cell recorded
    // then, not on the one under the pointer now.
    HandleTap(pointerDownGrid_.Get(), pointerDownTile_);
  }
  pointerDownGrid_ = nullptr;
  pointerPressed_ = false;
}

// Exchanges the held item with the items it would cover. First every displaced item gets a checked
// cell in the origin grid, and only then does PlaceItem write; on false selectedItem_ stays set,
// so the caller sends the item back.
bool InventoryController::TryDrop(ItemGrid& target) {
  Item* held = selectedItem_.Get();
  if (held == nullptr) return false;
  overlapItems_.clear();
  const GridCell c = GetTileGridPosition();
  const int w = held->WIDTH();
  const int h = held->HEIGHT();
  std::vector<Item*> displaced;
  if (!target.CanPlace(*held, c.x, c.y, displaced)) {
    if (const auto* slot = dynamic_cast<const EquipSlot*>(&target)) slot->NotifyIfWrongKind(*held);
    return false;
  }

  ItemGrid* origin = originalGrid_.Get();
  std::vector<GridCell> mirrored;
  if (!displaced.empty()) {
    // Without a usable origin the displaced items would have nowhere to go, so such a held item
    // can only land on free cells.
    if (!Usable(origin) || !origin->gridData) return false;
    const InventoryGridData& data = *origin->gridData;
    auto* originSlot = dynamic_cast<EquipSlot*>(origin);
    // When the drop lands in its own origin grid, the held item's new footprint is taken and the
    // displaced items' current cells are free (a turned item could otherwise be covered).
    const bool sameGrid = origin == &target;
    // The cells the held item came from already count as free, because the pick-up emptied them.
    auto cellFree = [&](int x, int y) {
      if (sameGrid) {
        if (x >= c.x && x < c.x + w && y >= c.y && y < c.y + h) return false;
        const auto& taken = data.ItemSlot(x, y);
        if (!taken) return true;
        for (Item* p : displaced) {
          if (target.EntryOf(p) == taken) return true;
        }
        return false;
      }
      return !data.ItemSlot(x, y);
    };
    for (Item* p : displaced) {
      // Maps the displaced item from the drop area to an equal area at the origin, turned by half
      // a turn. With the origin at (0, 0) and a 2 by 2 item dropped at (4, 1), a 1 by 1 item at
      // (4, 1) goes to (1, 1), and one 2 wide and 1 high at (4, 2) goes to (0, 0). If the held
      // item was turned, that area has the turned shape and may reach beyond the cells the pick-up
      // freed, hence the checks below.
      const GridCell m{c.x + originalGridPos_.x + w - p->onGridPositionX - p->WIDTH(),
                       c.y + originalGridPos_.y + h - p->onGridPositionY - p->HEIGHT()};
      // Must come before cellFree, which reads the slots by raw coordinates.
      if (!data.BoundaryCheck(m.x, m.y, p->WIDTH(), p->HEIGHT())) return false;
      for (int x = m.x; x < m.x + p->WIDTH(); ++x) {
        for (int y = m.y; y < m.y + p->HEIGHT(); ++y) {
          if (!cellFree(x, y)) return false;
        }
      }
      if (!origin->CanAcceptItem(*p)) return false;
      if (originSlot != nullptr && !originSlot->AcceptsForCharacter(*p)) return false;
      // Stored in the order of displaced. The loop after PlaceItem pairs these cells with
      // overlapItems_ by index, so both lists must name the items in the same order.
      mirrored.push_back(m);
    }
  }

  if (!target.PlaceItem(held, c.x, c.y, overlapItems_)) {
    overlapItems_.clear();
    return false;
  }
  UIAudio::PlayDragDrop();
  for (size_t i = 0; i < overlapItems_.size(); ++i) {
    Item* p = overlapItems_[i];
    const bool placed = i < mirrored.size() && origin != nullptr &&
                        PlaceInto(*origin, p, mirrored[i].x, mirrored[i].y);
    if (!placed) {
      eng::Log::Error("[InventoryController] A displaced item did not fit its mirrored cell.");
      // The target has already been written, so the swap is not rolled back; the item gets another
      // place instead.
      Rehome(*p, origin);
    }
  }
  selectedItem_ = nullptr;
  overlapItems_.clear();
  return true;
}

void InventoryController::ReturnToOrigin() {
  Item* held = selectedItem_.Get();
  if (held == nullptr) return;
  // Cleared first, so the hold ends on every path below, even when no place is found.
  selectedItem_ = nullptr;
  ItemGrid* origin = originalGrid_.Get();
  // A separate flag, because originalGrid_ can also be null when the grid has gone. Only an item
  // that never had a grid, made by CreateRandomItem, is destroyed.
  if (!hadOriginalGrid_) {
    GetScene().Destroy(held->GetGameObject());
    return;
  }
  // Back as it was picked up: a turn while held is undone, so the origin cells fit again.
  if (held->rotated() != originalRotated_) held->Rotate();
  // The origin may have been rebuilt or filled while the item was held, so bounds and space are
  // tested again before placing.
  const int x = originalGridPos_.x;
  const int y = originalGridPos_.y;
  if (origin != nullptr && !origin->IsMarkedForDestroy() && origin->gridData &&
      origin->gridData->BoundaryCheck(x, y, held->WIDTH(), held->HEIGHT()) &&
      origin->gridData->CheckAvailableSpace(x, y, held->WIDTH(), held->HEIGHT()) &&
      origin->PlaceItem(held, x, y)) {
    // Picking up from an equip slot takes the item off the character, so a return has to put it on
    // again.
    origin->AddEquipTOPlayer(held->Runtime());
    return;
  }
  Rehome(*held, origin);
}

// Tries any free place in the preferred grid, then the warehouse, then the bag. If all fail, the
// view is left where it is and nothing is destroyed.
void InventoryController::Rehome(Item& item, ItemGrid* preferred) {
  const std::shared_ptr<ItemRuntime> runtime = item.Runtime();
  if (preferred != nullptr && !preferred->IsMarkedForDestroy() && preferred->gridData && runtime) {
    if (const auto cell = preferred->gridData->FindSpaceForObject(runtime);
        cell && PlaceInto(*preferred, &item, cell->x, cell->y)) {
      return;
    }
  }
  InventoryManager* manager = inventoryManager.Get();
  const bool stored = runtime && manager != nullptr &&
                      (manager->TryStoreInWarehouse(runtime) || manager->TryStoreInBag(runtime));
  if (!stored) {
    eng::Log::Error("[InventoryController] No place found for an item; it stays on screen.");
    return;
  }
  eng::Log::Warning("[InventoryController] Item could not go back to its grid; stored instead.");
  // Storage has taken the runtime, so this view is no longer needed.
  if (ObjPools* pool = pools.Get()) {
    pool->ReturnToPool(ItemGrid::ItemPoolTag, &item.GetGameObject());
  } else {
    GetScene().Destroy(item.GetGameObject());
  }
}

void InventoryController::RotateItem() {
  if (Item* held = selectedItem_.Get()) {
    held->Rotate();
    // A turn changes the footprint while the top-left cell may stay the same, so the highlight has
    // to be forced to redraw.
    ResetHighlightMemory();
  }
}

// ---- taps ------------------------------------------------------------------------------------

void InventoryController::ForgetTap() {
  lastTapTime_ = -10.f;
  lastTappedRuntime_.reset();
  lastTappedGrid_ = nullptr;
}

void InventoryController::HandleTap(ItemGrid* grid, GridCell cell) {
  Item* view = grid != nullptr ? grid->GetItem(cell.x, cell.y) : nullptr;
  if (view == nullptr) {
    ForgetTap();
    if (itemDescPanel) itemDescPanel->Hide();
    return;
  }
  // Unscaled, so a paused or slowed game does not stretch the double-tap window.
  const float now = eng::Time::UnscaledTime();
  const std::shared_ptr<ItemRuntime> last = lastTappedRuntime_.lock();
  // Compares runtimes rather than views, since an item may get a new view between taps, and tests
  // for null first, because two missing runtimes would be equal. With the default 0.3 s, taps at
  // 5.0 and 5.25 pair up; one at 5.4 instead counts as a new first tap.
  const bool isDouble = view->Runtime() && view->Runtime() == last && lastTappedGrid_ == grid &&
                        now - lastTapTime_ <= doubleClickThreshold;
  if (!isDouble) {
    view->itemDescPanel = itemDescPanel;
    view->ToggleDescPanel();
    lastTapTime_ = now;
    lastTappedRuntime_ = view->Runtime();
    lastTappedGrid_ = grid;
    return;
  }
  const bool moved = TryQuickMove(grid, view);
  // Forgotten whether or not the move worked, so a third quick tap starts a new pair.
  ForgetTap();
  if (moved) {
    UIAudio::PlayDragDrop();
    if (itemDescPanel) itemDescPanel->Hide();
  }
}

// Looks above the grid first. Failing that, it climbs to the preview host, the inventory panel or
// the character panel, in that order, and searches down from there; null when none of them has a
// controller.
InventoryViewController* InventoryController::FindScreenController(const ItemGrid& grid) const {
  eng::GameObject& object = grid.GetGameObject();
  if (auto* above = object.GetComponentInParent<InventoryViewController>(true)) return above;
  auto inside = [](const eng::Component* panel) -> InventoryViewController* {
    return panel != nullptr
               ? panel->GetGameObject().GetComponentInChildren<InventoryViewController>(true)
               : nullptr;
  };
  if (auto* preview = object.GetComponentInParent<ItemPreviewHost>(true)) {
    if (auto* found = inside(dynamic_cast<const eng::Component*>(preview))) return found;
  }
  if (auto* found = inside(object.GetComponentInParent<InventoryPanel>(true))) return found;
  if (auto* found = inside(object.GetComponentInParent<CharacterAttributePanel>(true))) {
    return found;
  }
  return nullptr;
}

bool InventoryController::TryQuickMove(ItemGrid* grid, Item* item) {
  if (grid == nullptr || item == nullptr || !item->Runtime() || !item->itemData()) return false;
  // On the character screen the panel alone decides: a slot's item is handed to its slot move,
  // equipment in other grids is equipped, and anything else stays put without reaching the bag and
  // warehouse rules below.
  if (auto* screen = grid->GetGameObject().GetComponentInParent<CharacterAttributePanel>(true)) {
    if (auto* slot = dynamic_cast<EquipSlot*>(grid)) {
      return screen->TryQuickMoveFromEquipSlot(slot, item);
    }
    if (item->itemData()->itemType == ItemType::Equipment) {
      return screen->TryQuickEquipFromStorageGrid(grid, item);
    }
    return false;
  }
  InventoryManager* manager = inventoryManager.Get();
  if (manager == nullptr) return false;
  InventoryViewController* controller = FindScreenController(*grid);
  const std::shared_ptr<ItemRuntime> runtime = item->Runtime();
  if (manager->IsBagGridData(grid->gridData)) {
    if (controller != nullptr) {
      switch (controller->bagDoubleClickTarget) {
        case BagDoubleClickTargetMode::Disabled:
          return false;
        case BagDoubleClickTargetMode::PrimaryGrid: {
          ItemGrid* target = nullptr;
          return controller->TryResolveBagDoubleClickGridTarget(grid, target) &&
                 MoveBetweenGrids(grid, target, item);
        }
        // Leaves the switch for the manager's warehouse move, which is also what happens when no
        // controller is found.
        case BagDoubleClickTargetMode::Warehouse:
          break;
      }
    }
    return manager->TryMoveBagItemToWarehouse(runtime);
  }
  ItemGrid* bag = nullptr;
  // Tested before the warehouse pages, so a primary grid sends its item to the bag grid the
  // controller names.
  if (controller != nullptr && controller->IsBagDoubleClickPrimaryTarget(grid) &&
      controller->TryResolveBagGridForTransfer(grid, bag)) {
    return MoveBetweenGrids(grid, bag, item);
  }
  ItemType pageType{};
  // pageType is not used further; the call only tells whether this grid is a warehouse page.
  if (manager->TryGetWarehouseGridType(grid->gridData, pageType)) {
    return manager->TryMoveWarehouseItemToBag(grid->gridData, runtime);
  }
  return false;
}

bool InventoryController::MoveBetweenGrids(ItemGrid* source, ItemGrid* target, Item* item) {
  if (source == nullptr || target == nullptr || item == nullptr || !item->Runtime() ||
      !target->gridData) {
    return false;
  }
  // Space is found before the pick-up, so a full target leaves the source untouched.
  const auto cell = target->gridData->FindSpaceForObject(item->Runtime());
  if (!cell) return false;
  // Saved now, because the cell is needed again if the target refuses the item.
  const int x = item->onGridPositionX;
  const int y = item->onGridPositionY;
  Item* picked = source->PickUpItem(x, y);
  if (picked == nullptr) return false;
  if (PlaceInto(*target, picked, cell->x, cell->y)) return true;
  if (!PlaceInto(*source, picked, x, y)) {
    eng::Log::Error("[InventoryController] Quick move could not put the item back.");
  }
  return false;
}

// ---- development keys ------------------------------------------------------------------------

std::shared_ptr<ItemRuntime> InventoryController::MakeRandomRuntime() const {
  if (items.empty()) return nullptr;
  // The list size is the upper bound, so the index relies on Range leaving that value out.
  const std::shared_ptr<ItemData>& data =
      items[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(items.size())))];
  if (!data) return nullptr;
  if (auto equipment = std::dynamic_pointer_cast<EquipmentData>(data)) {
    auto runtime = std::make_shared<EquipItemRuntime>(equipment, 1);
    if (affixPool) runtime->RollAffixes(affixPool.get(), true);
    return runtime;
  }
  return std::make_shared<ItemRuntime>(data, 1);
}

Item* InventoryController::MakeDevelopmentView() {
  eng::Canvas* dragCanvas = ResolveDragCanvas();
  if (dragCanvas == nullptr) return nullptr;
  auto runtime = MakeRandomRuntime();
  if (!runtime) return nullptr;
  // Built only after the canvas and runtime are known to exist, so the earlier returns leave no
  // stray object in the scene.
  eng::GameObject* object =
      Item::BuildTemplate(GetScene(), &dragCanvas->GetTransform(), nullptr, nullptr);
  if (object == nullptr) return nullptr;
  Item* view = object->GetComponent<Item>();
  view->Bind(runtime);
  view->itemDescPanel = itemDescPanel;
  return view;
}

void InventoryController::InsertRandomItem() {
  ItemGrid* grid = selectedItemGrid.Get();
  if (grid == nullptr || !grid->gridData) return;
  Item* view = MakeDevelopmentView();
  if (view == nullptr) return;
  const auto cell = grid->gridData->FindSpaceForObject(view->Runtime());
  // A view that found no place belongs to no grid, so it is removed at once.
  if (!cell || !grid->PlaceItem(view, cell->x, cell->y)) GetScene().Destroy(view->GetGameObject());
}

void InventoryController::CreateRandomItem() {
  if (selectedItem_) return;
  Item* view = MakeDevelopmentView();
  if (view == nullptr) return;
  view->GetTransform().SetAsLastSibling();
  selectedItem_ = view;
  originalGrid_ = nullptr;
  // Marks the item as having no origin: if it cannot be dropped, ReturnToOrigin destroys it.
  hadOriginalGrid_ = false;
  FollowPointer();
}

}  // namespace game
