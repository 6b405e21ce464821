#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "game/UI/Items/ItemGrid.h"

namespace game {

// The loot panel's grid: an item grid whose views may be refused by a pick rule (items still to
// be revealed). A refused view stays where it is: it can be neither picked up nor pushed out by
// an item dropped over it.
class MapSearchLootGrid : public ItemGrid {
 public:
  using PickRule = std::function<bool(const Item*)>;

  eng::Event<Item*> OnItemPicked;

  void SetPickRule(PickRule predicate) { canPickItemPredicate_ = std::move(predicate); }
  bool CanPick(const Item* item) const {
    return !canPickItemPredicate_ || canPickItemPredicate_(item);
  }

  Item* PickUpItem(int x, int y) override;
  bool PlaceItem(Item* item, int posX, int posY, std::vector<Item*>& overlapItems) override;
  bool CanPlace(const Item& item, int posX, int posY, std::vector<Item*>& displaced) const override;
  using ItemGrid::PlaceItem;

 private:
  PickRule canPickItemPredicate_;
};

}  // namespace game
