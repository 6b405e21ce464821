#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace game {

class ItemRuntime;

enum class InventoryOpenMode : int32_t { Normal = 0, EquipSelect = 1, TransferToWarehouse = 2 };

// Declared for the inventory screen; the screen takes no context and nothing fills this.
struct InventoryPanelContext {
  InventoryOpenMode Mode = InventoryOpenMode::Normal;
  int32_t CharacterId = 0;
  int32_t WarehouseId = 0;
  std::function<void(const std::shared_ptr<ItemRuntime>&)> OnItemSelected;
};

}  // namespace game
