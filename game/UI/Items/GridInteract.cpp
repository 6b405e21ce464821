/*
 * Connects one item grid to the inventory controller: the pointer entering selects the grid,
 * leaving or disabling deselects it, and presses and releases are passed on with their position.
 * Without a controller the handlers do nothing.
 */
#include "game/UI/Items/GridInteract.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/UI/Items/InventoryController.h"
#include "game/UI/Items/ItemGrid.h"

namespace game {

void GridInteract::Awake() {
  // A grid assigned beforehand is kept; otherwise the one on the same object is used.
  if (!itemGrid) itemGrid = GetGameObject().GetComponent<ItemGrid>();
}

InventoryController* GridInteract::Controller() { return inventoryController.Get(); }

// A grid that goes away under the pointer may get no exit event, so the selection is dropped here,
// unless another grid already holds it.
void GridInteract::OnDisable() {
  InventoryController* controller = inventoryController.Get();
  if (controller != nullptr && controller->selectedItemGrid == itemGrid.Get()) {
    controller->selectedItemGrid = nullptr;
  }
}

void GridInteract::OnPointerEnter(const eng::PointerEventData& /*data*/) {
  if (InventoryController* controller = Controller()) {
    controller->selectedItemGrid = itemGrid;
  }
}

void GridInteract::OnPointerExit(const eng::PointerEventData& /*data*/) {
  InventoryController* controller = Controller();
  // Only this grid's own exit clears it, whatever order a move between two grids reports in.
  if (controller != nullptr && controller->selectedItemGrid == itemGrid.Get()) {
    controller->selectedItemGrid = nullptr;
  }
}

void GridInteract::OnPointerDown(const eng::PointerEventData& data) {
  if (InventoryController* controller = Controller()) {
    controller->OnPointerDownAction(data.position);
  }
}

void GridInteract::OnPointerUp(const eng::PointerEventData& data) {
  if (InventoryController* controller = Controller()) {
    controller->OnPointerUpAction(data.position);
  }
}

}  // namespace game
