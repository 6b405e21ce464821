#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

class InventoryController;
class ItemGrid;

// Sits beside every item grid and reports the pointer over the grid's rectangle to the scene's
// drag controller: enter and exit name the grid under the pointer, press and release drive the
// drag. The release comes to the grid that took the press, wherever the pointer is then.
class GridInteract : public eng::Component,
                     public eng::IPointerEnterHandler,
                     public eng::IPointerExitHandler,
                     public eng::IPointerDownHandler,
                     public eng::IPointerUpHandler {
 public:
  eng::Ref<InventoryController> inventoryController;
  eng::Ref<ItemGrid> itemGrid;

  void Awake() override;
  void OnDisable() override;
  void OnPointerEnter(const eng::PointerEventData& data) override;
  void OnPointerExit(const eng::PointerEventData& data) override;
  void OnPointerDown(const eng::PointerEventData& data) override;
  void OnPointerUp(const eng::PointerEventData& data) override;

 private:
  InventoryController* Controller();
};

}  // namespace game
