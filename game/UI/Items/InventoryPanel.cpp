/*
 * Registers the inventory panel on waking and ties its close button to Close, undoing both when it
 * is destroyed.
 */
#include "game/UI/Items/InventoryPanel.h"

#include "engine/ui/Button.h"

namespace game {

void InventoryPanel::Awake() {
  RegisterSelf();
  if (closeButton) closeToken_ = closeButton->AddClickListener([this] { Close(); });
}

void InventoryPanel::OnDestroy() {
  if (closeButton) closeButton->RemoveClickListener(closeToken_);
  UnregisterSelf();
  SlideAnimatedPanel::OnDestroy();
}

}  // namespace game
