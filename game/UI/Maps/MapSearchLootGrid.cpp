/*
 * Asks the pick rule before passing pick-ups and drops on to ItemGrid, and raises OnItemPicked
 * once a view has been picked up.
 */
#include "game/UI/Maps/MapSearchLootGrid.h"

namespace game {

Item* MapSearchLootGrid::PickUpItem(int x, int y) {
  Item* view = GetItem(x, y);
  if (view == nullptr || !CanPick(view)) return nullptr;
  Item* picked = ItemGrid::PickUpItem(x, y);
  if (picked != nullptr && OnItemPicked.HasSubscribers()) OnItemPicked.Raise(picked);
  return picked;
}

bool MapSearchLootGrid::CanPlace(const Item& item, int posX, int posY,
                                 std::vector<Item*>& displaced) const {
  // The caller's list may already hold entries; those before this index are not judged, and a
  // refusal cuts the list back to it.
  const size_t before = displaced.size();
  if (!ItemGrid::CanPlace(item, posX, posY, displaced)) return false;
  for (size_t i = before; i < displaced.size(); ++i)
    if (!CanPick(displaced[i])) {
      displaced.resize(before);
      return false;
    }
  return true;
}

bool MapSearchLootGrid::PlaceItem(Item* item, int posX, int posY,
                                  std::vector<Item*>& overlapItems) {
  // A drop must not take out what a pick-up may not.
  std::vector<Item*> displaced;
  // Tested with a local list, so a refused drop leaves overlapItems untouched.
  if (item == nullptr || !CanPlace(*item, posX, posY, displaced)) return false;
  return ItemGrid::PlaceItem(item, posX, posY, overlapItems);
}

}  // namespace game
