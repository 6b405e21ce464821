#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/Inventory/InventoryGridData.h"
#include "game/Items/ItemData.h"

namespace game {

// What the inventory's navigation asks of a grid view: adopt a grid object (and show it), and
// filter the item type it accepts. The defaults do nothing, so a scene without views still works.
class InventoryGridView : public eng::Component {
 public:
  // Binds the view to this very grid object and rebuilds its item views.
  virtual void BuildFromData(const std::shared_ptr<InventoryGridData>& data) { (void)data; }
  // On: only items of allowedType may be placed; off: any item.
  virtual void SetTypeFilter(bool enabled, ItemType allowedType) {
    (void)enabled;
    (void)allowedType;
  }
};

}  // namespace game
