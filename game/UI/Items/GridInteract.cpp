#include "game/UI/Items/GridInteract.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/UI/Items/InventoryController.h"
#include "game/UI/Items/ItemGrid.h"

namespace game {

void GridInteract::Awake() {
  if (!inventoryController) inventoryController = GetScene().FindFirst<InventoryController>(true);
  if (!itemGrid) itemGrid = GetGameObject().GetComponent<ItemGrid>();
}

void GridInteract::OnDisable() {
  InventoryController* controller = inventoryController.Get();
  if (controller != nullptr && controller->selectedItemGrid == itemGrid.Get()) {
    controller->selectedItemGrid = nullptr;
  }
}

void GridInteract::OnPointerEnter(const eng::PointerEventData& /*data*/) {
  if (InventoryController* controller = inventoryController.Get()) {
    controller->selectedItemGrid = itemGrid;
  }
}

void GridInteract::OnPointerExit(const eng::PointerEventData& /*data*/) {
  InventoryController* controller = inventoryController.Get();
  // Only this grid's own exit clears it, whatever order a move between two grids reports in.
  if (controller != nullptr && controller->selectedItemGrid == itemGrid.Get()) {
    controller->selectedItemGrid = nullptr;
  }
}

void GridInteract::OnPointerDown(const eng::PointerEventData& data) {
  if (InventoryController* controller = inventoryController.Get()) {
    controller->OnPointerDownAction(data.position);
  }
}

void GridInteract::OnPointerUp(const eng::PointerEventData& data) {
  if (InventoryController* controller = inventoryController.Get()) {
    controller->OnPointerUpAction(data.position);
  }
}

}  // namespace game
