/*
 * Picks a button's look from its state and paints it. Current chooses the look, ColorsOf turns it
 * into colours, and Refresh applies them to the background and label.
 */
#include "game/UI/ButtonLook.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/UI/UIKit.h"

namespace game {

void ButtonLook::SetSelected(eng::Button& button, bool selected) {
  if (auto* look = button.GetGameObject().GetComponent<ButtonLook>()) look->SetSelected(selected);
}

void ButtonLook::SetSelected(bool selected) {
  selected_ = selected;
  Refresh();
}

ButtonLook::Look ButtonLook::Current() const {
  // Selection is tested first, so a selected tab that cannot be pressed still shows as Selected.
  if (selected_) return Look::Selected;
  const auto* button = GetGameObject().GetComponent<eng::Button>();
  return button && !button->IsInteractable() ? Look::Disabled : Look::Normal;
}

ButtonLook::Colors ButtonLook::ColorsOf(Look look) const {
  if (!kit) return normal;
  const UITheme::Palette& p = kit->Theme().palette;
  switch (look) {
    case Look::Disabled:
      return {p.panel, p.panelEdge, p.mutedText};
    case Look::Selected:
      return {p.accent, p.accent, p.accentText};
    case Look::Normal:
      break;
  }
  return normal;
}

void ButtonLook::Refresh() {
  const Look look = Current();
  // Refresh runs each frame, so an unchanged look stops here. applied_ lets the first call through
  // even when the look equals the initial Normal.
  if (applied_ && look == appliedLook_) return;
  applied_ = true;
  appliedLook_ = look;
  const Colors colors = ColorsOf(look);
  if (eng::Image* image = background.Get(); image && kit)
    image->SetSprite(kit->RoundedSprite(colors.fill, colors.edge));
  if (eng::TextLabel* text = label.Get()) text->SetColor(colors.text);
}

}  // namespace game
