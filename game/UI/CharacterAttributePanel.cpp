#include "game/UI/CharacterAttributePanel.h"

#include "engine/core/Log.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/UI/Items/EquipSlot.h"
#include "game/UI/Items/InventoryViewController.h"
#include "game/UI/Items/Item.h"
#include "game/UI/NotificationPanel.h"

namespace game {

namespace {

// Whether the view's footprint fits at the cell of the grid's data without covering anything.
bool FitsFree(const ItemGrid& grid, const Item& item, int x, int y) {
  return grid.gridData && grid.gridData->BoundaryCheck(x, y, item.WIDTH(), item.HEIGHT()) &&
         grid.gridData->CheckAvailableSpace(x, y, item.WIDTH(), item.HEIGHT());
}

bool PlaceInto(ItemGrid& grid, Item* item, int x, int y) {
  std::vector<Item*> none;
  return grid.PlaceItem(item, x, y, none);
}

}  // namespace

void CharacterAttributePanel::Awake() {
  RegisterSelf();
  if (!inventoryViewController) {
    inventoryViewController = GetGameObject().GetComponentInChildren<InventoryViewController>(true);
  }
}

void CharacterAttributePanel::OnDestroy() {
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

bool CharacterAttributePanel::CanEquip(const std::shared_ptr<EquipItemRuntime>& equipment,
                                       std::string& reason) const {
  reason.clear();
  if (!equipment || !equipment->EquipData()) {
    reason = "装备数据无效。";
    return false;
  }
  if (!character) {
    reason = "未找到角色。";
    return false;
  }
  const int required =
      CollectionBuffService::GetEffectiveRequiredLevel(equipment->EquipData().get());
  if (character->Level() < required) {
    reason = "角色等级不足，需要" + std::to_string(required) + "级。";
    return false;
  }
  return true;
}

bool CharacterAttributePanel::TryNotifyEquipBlocked(const std::string& reason) const {
  if (reason.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  if (NotificationPanel::HasInstance()) {
    NotificationPanel::Push(reason);
    return true;
  }
  eng::Log::Warning("[CharacterAttributePanel] Equip blocked: " + reason);
  return false;
}

void CharacterAttributePanel::NotifyWeaponChanged() { OnWeaponChanged.Raise(); }

void CharacterAttributePanel::RefreshAfterConsumableUse() { OnWeaponChanged.Raise(); }

EquipSlot* CharacterAttributePanel::SlotFor(int subType) const {
  switch (static_cast<ItemSubType>(subType)) {
    case ItemSubType::Weapon:
      return weaponEquipSlot.Get();
    case ItemSubType::Helmet:
      return helmetEquipSlot.Get();
    case ItemSubType::Vest:
      return vestSlot.Get();
    case ItemSubType::Bag:
      return bagSlot.Get();
    case ItemSubType::Belt:
      return beltSlot.Get();
    case ItemSubType::Accessory:
      return accessorySlot.Get();
    default:
      return nullptr;
  }
}

bool CharacterAttributePanel::TryQuickEquipFromStorageGrid(ItemGrid* sourceGrid, Item* sourceItem) {
  if (sourceGrid == nullptr || sourceItem == nullptr || !sourceItem->Runtime() ||
      !sourceItem->itemData()) {
    return false;
  }
  auto equipment = EquipItemRuntime::From(sourceItem->Runtime());
  if (!equipment || !equipment->EquipData()) return false;
  std::string reason;
  if (!CanEquip(equipment, reason)) {
    TryNotifyEquipBlocked(reason);
    return false;
  }
  EquipSlot* slot = SlotFor(static_cast<int>(equipment->Data()->itemSubType));
  if (slot == nullptr || !slot->gridData) return false;

  Item* worn = nullptr;
  for (int y = 0; y < slot->GridHeight() && worn == nullptr; ++y) {
    for (int x = 0; x < slot->GridWidth() && worn == nullptr; ++x) worn = slot->GetItem(x, y);
  }
  const int sx = sourceItem->onGridPositionX;
  const int sy = sourceItem->onGridPositionY;
  Item* tapped = sourceGrid->PickUpItem(sx, sy);
  if (tapped == nullptr) return false;
  if (!std::dynamic_pointer_cast<EquipItemRuntime>(tapped->Runtime())) tapped->Bind(equipment);

  auto putTappedBack = [&] {
    if (!PlaceInto(*sourceGrid, tapped, sx, sy)) {
      eng::Log::Error("[CharacterAttributePanel] Quick equip could not put the item back.");
    }
    return false;
  };
  auto intoSlot = [&] {
    const auto cell = slot->gridData->FindSpaceForObject(tapped->Runtime());
    return cell && PlaceInto(*slot, tapped, cell->x, cell->y);
  };

  if (worn == nullptr) {
    if (intoSlot()) return true;
    return putTappedBack();
  }
  const int wx = worn->onGridPositionX;
  const int wy = worn->onGridPositionY;
  if (slot->PickUpItem(wx, wy) != worn) return putTappedBack();
  if (!intoSlot()) {
    PlaceInto(*slot, worn, wx, wy);
    return putTappedBack();
  }
  // The worn piece goes to the tapped item's cell only when it fits there without covering
  // anything; a larger piece could otherwise write over the neighbours.
  if (FitsFree(*sourceGrid, *worn, sx, sy) && PlaceInto(*sourceGrid, worn, sx, sy)) return true;
  slot->PickUpItem(tapped->onGridPositionX, tapped->onGridPositionY);
  PlaceInto(*slot, worn, wx, wy);
  return putTappedBack();
}

bool CharacterAttributePanel::TryQuickMoveFromEquipSlot(EquipSlot* sourceSlot, Item* equippedItem) {
  if (sourceSlot == nullptr || equippedItem == nullptr || !equippedItem->Runtime() ||
      !equippedItem->itemData() || !inventoryViewController) {
    return false;
  }
  ItemGrid* storage = inventoryViewController->GetCurrentPrimaryGrid();
  if (storage == nullptr || !storage->gridData || storage == sourceSlot) return false;
  const auto cell = storage->gridData->FindSpaceForObject(equippedItem->Runtime());
  if (!cell) return false;
  const int x = equippedItem->onGridPositionX;
  const int y = equippedItem->onGridPositionY;
  Item* picked = sourceSlot->PickUpItem(x, y);
  if (picked == nullptr) return false;
  if (PlaceInto(*storage, picked, cell->x, cell->y)) return true;
  PlaceInto(*sourceSlot, picked, x, y);
  return false;
}

}  // namespace game
