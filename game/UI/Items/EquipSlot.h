#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Items/ItemData.h"
#include "game/UI/Items/ItemGrid.h"

namespace game {

class CharacterAttributePanel;
class EquipItemRuntime;

// An item grid that takes only equipment of one sub type and puts what it holds on the character
// shown by its character screen: placing equips, picking up takes off. Its grid data is its own
// and never part of the stored inventory. A placement the character refuses leaves the slot
// exactly as it was.
class EquipSlot : public ItemGrid {
 public:
  eng::Ref<CharacterAttributePanel> characterAttributePanel;
  ItemSubType itemSubType = ItemSubType::None;

  bool PlaceItem(Item* item, int posX, int posY, std::vector<Item*>& overlapItems) override;
  using ItemGrid::PlaceItem;
  bool CanPlace(const Item& item, int posX, int posY, std::vector<Item*>& displaced) const override;
  Item* PickUpItem(int x, int y) override;
  void AddEquipTOPlayer(const std::shared_ptr<ItemRuntime>& itemRuntime) override;

  // Equipment of the slot's sub type (the type test of a placement, without the character).
  bool AcceptsKind(const Item& item) const;
  // Whether the slot would take the item: its kind, and the character may wear it (a refusal
  // shows its reason).
  bool AcceptsForCharacter(const Item& item) const;
  // A drop of anything but equipment of the slot's sub type is refused with a toast naming
  // what the slot takes; true when it was such a drop.
  bool NotifyIfWrongKind(const Item& item) const;
  bool RemoveEquip(const Item& item);

 private:
  bool AddEquipToCharacter(const std::shared_ptr<EquipItemRuntime>& equipment) const;
};

}  // namespace game
