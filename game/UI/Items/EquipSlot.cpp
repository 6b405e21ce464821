/*
 * Ties a grid slot to the equipment a character wears. Placing an item first changes the grid and
 * then the character, and a refusal by the character undoes the grid change; picking up removes
 * the piece from both. The panel supplies the character and the equip rules, so without a panel or
 * character nothing can be equipped.
 */
#include "game/UI/Items/EquipSlot.h"

#include "game/Characters/CharacterRuntime.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/UI/CharacterAttributePanel.h"
#include "game/UI/Items/Item.h"
#include "game/UI/Items/ItemText.h"

namespace game {

bool EquipSlot::AcceptsKind(const Item& item) const {
  const std::shared_ptr<ItemData> data = item.itemData();
  return data && data->itemType == ItemType::Equipment && data->itemSubType == itemSubType;
}

// Asks without changing anything worn; a refusal by CanEquip is reported to the player, while a
// wrong kind or missing character fails silently.
bool EquipSlot::AcceptsForCharacter(const Item& item) const {
  if (!AcceptsKind(item) || !CanAcceptItem(item)) return false;
  CharacterAttributePanel* panel = characterAttributePanel.Get();
  if (panel == nullptr || !panel->character) return false;
  const auto equipment = EquipItemRuntime::From(item.Runtime());
  std::string reason;
  if (!panel->CanEquip(equipment, reason)) {
    panel->TryNotifyEquipBlocked(reason);
    return false;
  }
  return true;
}

// Returns true when the item is the wrong kind, whether or not a panel was there to report it.
bool EquipSlot::NotifyIfWrongKind(const Item& item) const {
  if (AcceptsKind(item)) return false;
  if (CharacterAttributePanel* panel = characterAttributePanel.Get()) {
    panel->TryNotifyEquipBlocked("该栏位只能装备" + ItemText::SubTypeName(itemSubType) + "。");
  }
  return true;
}

bool EquipSlot::CanPlace(const Item& item, int posX, int posY,
                         std::vector<Item*>& displaced) const {
  return AcceptsKind(item) && ItemGrid::CanPlace(item, posX, posY, displaced);
}

bool EquipSlot::PlaceItem(Item* item, int posX, int posY, std::vector<Item*>& overlapItems) {
  if (item == nullptr || !item->Runtime() || !item->itemData() || !AcceptsKind(*item)) {
    return false;
  }
  // The slot shows equipment runtimes only.
  auto equipment = std::dynamic_pointer_cast<EquipItemRuntime>(item->Runtime());
  if (!equipment) {
    equipment = EquipItemRuntime::From(item->Runtime());
    if (!equipment) return false;
    // The view is bound to the converted runtime, so the grid and the character hold the same
    // object.
    item->Bind(equipment);
  }
  // The caller's list may already hold items; only those added from here on belong to this
  // placement.
  const size_t before = overlapItems.size();
  std::vector<std::shared_ptr<InventoryItemData>> taken;
  if (!PlaceTakingOut(item, posX, posY, overlapItems, &taken)) return false;
  // The undo below calls the base PickUpItem by name, because this class's override would also
  // remove equipment from the character.
  if (AddEquipToCharacter(equipment)) return true;
  // Refused: the slot goes back to exactly what it was; the displaced pieces were never taken
  // off the character, so they stay worn.
  ItemGrid::PickUpItem(posX, posY);
  // Entries in taken line up with the newly displaced items: with 2 items before, overlapItems[2]
  // is restored from taken[0], and the list is cut back to 2.
  for (size_t i = before; i < overlapItems.size(); ++i) {
    if (const auto& entry = taken[i - before]) RestoreEntry(overlapItems[i], entry);
  }
  overlapItems.resize(before);
  return false;
}

// The item is returned even when RemoveEquip finds no character to take it from.
Item* EquipSlot::PickUpItem(int x, int y) {
  Item* view = ItemGrid::PickUpItem(x, y);
  if (view != nullptr) RemoveEquip(*view);
  return view;
}

bool EquipSlot::RemoveEquip(const Item& item) {
  CharacterAttributePanel* panel = characterAttributePanel.Get();
  if (panel == nullptr || !panel->character || !item.Runtime() || !item.itemData()) return false;
  const auto equipment = EquipItemRuntime::From(item.Runtime());
  if (!equipment) return false;
  panel->character->RemoveEquipmentWithSameType(equipment);
  panel->NotifyWeaponChanged();
  return true;
}

// Drops the result, so a caller learns of a refusal only through the panel's notice.
void EquipSlot::AddEquipTOPlayer(const std::shared_ptr<ItemRuntime>& itemRuntime) {
  AddEquipToCharacter(EquipItemRuntime::From(itemRuntime));
}

bool EquipSlot::AddEquipToCharacter(const std::shared_ptr<EquipItemRuntime>& equipment) const {
  if (!equipment || !equipment->Data()) return false;
  CharacterAttributePanel* panel = characterAttributePanel.Get();
  if (panel == nullptr || !panel->character) return false;
  std::string reason;
  // Checked before AddEquipment, so a refusal leaves the character unchanged; the panel is
  // notified only after the change is made.
  if (!panel->CanEquip(equipment, reason)) {
    panel->TryNotifyEquipBlocked(reason);
    return false;
  }
  panel->character->AddEquipment(equipment);
  panel->NotifyWeaponChanged();
  return true;
}

}  // namespace game
