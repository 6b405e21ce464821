#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/UI/SlideAnimatedPanel.h"

namespace game {

class CharacterRuntime;
class EquipItemRuntime;
class EquipSlot;
class InventoryViewController;
class Item;
class ItemGrid;

// The character screen as the item screens see it: the shown character, its six equipment
// slots, its storage view and the equip rules and quick moves that the slots and a double tap
// use. The attribute rows, bars and skill page are the roster screens' part of this class.
class CharacterAttributePanel : public SlideAnimatedPanel {
 public:
  std::shared_ptr<CharacterRuntime> character;
  // Browsing the party from the map: equipment does not change.
  bool readOnlyMode = false;
  eng::Ref<InventoryViewController> inventoryViewController;
  eng::Ref<EquipSlot> weaponEquipSlot;
  eng::Ref<EquipSlot> helmetEquipSlot;
  eng::Ref<EquipSlot> vestSlot;
  eng::Ref<EquipSlot> bagSlot;
  eng::Ref<EquipSlot> beltSlot;
  eng::Ref<EquipSlot> accessorySlot;

  // Raised whenever what the character wears or its state changed.
  eng::Event<> OnWeaponChanged;

  bool IsReadOnlyMode() const { return readOnlyMode; }

  void Awake() override;
  void OnDestroy() override;

  // The character's level must reach the equipment's effective required level.
  bool CanEquip(const std::shared_ptr<EquipItemRuntime>& equipment, std::string& reason) const;
  bool TryNotifyEquipBlocked(const std::string& reason) const;
  void NotifyWeaponChanged();
  void RefreshAfterConsumableUse();

  // Double tap on equipment in a storage grid: equips it into the slot of its sub type, the worn
  // piece going to the tapped item's cell. Anything that does not fit changes nothing.
  bool TryQuickEquipFromStorageGrid(ItemGrid* sourceGrid, Item* sourceItem);
  // Double tap on an equipped item: moves it into the first free place of the storage grid.
  bool TryQuickMoveFromEquipSlot(EquipSlot* sourceSlot, Item* equippedItem);

  EquipSlot* SlotFor(int subType) const;
};

}  // namespace game
