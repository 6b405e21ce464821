#pragma once

#include "game/Items/ItemData.h"

namespace game {

// What the inventory service tells whatever shows its grids, right after one of its own
// operations changed what is shown. The service keeps no view state; without a display it
// simply tells nobody.
class InventoryDisplay {
 public:
  virtual ~InventoryDisplay() = default;

  // The bag's content or size changed.
  virtual void RebuildBagView() = 0;
  // The warehouse changed in ways that may touch the page shown.
  virtual void ShowInventoryItems() = 0;
  // Pages of this type changed.
  virtual void ShowIfCurrentType(ItemType itemType) = 0;
  // The pages of this type were repacked into a list that may be shorter.
  virtual void PagesRepacked(ItemType itemType) = 0;
  // Every page list was replaced by loaded ones; the first page is the one to show next.
  virtual void PagesReplaced() = 0;
};

}  // namespace game
