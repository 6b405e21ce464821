/*
 * Flips the panel between shown and hidden on a key press; an unset panel is skipped.
 */
#include "game/UI/DebugPanelToggle.h"

#include "game/UI/DebugPanel.h"

namespace game {

void DebugPanelToggle::Update() {
  if (!eng::Input::KeyDownThisFrame(key)) return;
  if (DebugPanel* target = panel.Get()) target->SetVisible(!target->IsVisible());
}

}  // namespace game
