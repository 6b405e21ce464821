/*
 * Turns the interactable flag, hover and press into one state and shows it as a tint on a target
 * graphic. Pointer callbacks and setters change a field and then call ApplyTint, which does
 * nothing if that state is already shown. Code that changes the colours, transition or target must
 * therefore clear tintApplied_ first, or the old tint would stay.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // Climbs from this object upwards. Disabled groups are skipped, a group that forbids interaction
  // ends the search at once, and one that ignores its parents shields everything above it.
  for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->ParentObject()) {
    for (int i = 0, n = o->ComponentCount(); i < n; ++i) {
      auto* group = dynamic_cast<CanvasGroup*>(&o->ComponentAt(i));
      if (!group || !group->IsActiveAndEnabled()) continue;
      if (!group->Interactable()) return false;
      if (group->IgnoreParentGroups()) return true;
    }
  }
  return true;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  // The graphic being let go returns to white, or it would keep this widget's last tint.
  if (Graphic* old = targetGraphic_.Get(); old && old != graphic) {
    old->SetTintMultiplier(Color::White());
  }
  targetGraphic_ = graphic;
  // Choosing null counts too, and stops the automatic lookup.
  targetChosen_ = true;
  tintApplied_ = false;
  ApplyTint();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  tintApplied_ = false;
  ApplyTint();
}

void Selectable::SetTransition(Transition transition) {
  transition_ = transition;
  tintApplied_ = false;
  ApplyTint();
}

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  // A press shows only while the pointer is over the widget: leaving it gives Normal, and coming
  // back before release gives Pressed again.
  if (pressed_ && hovered_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  const State state = CurrentState();
  if (tintApplied_ && state == appliedState_) return;
  appliedState_ = state;
  tintApplied_ = true;
  // A graphic added after the selectable still becomes its target, unless one was chosen.
  if (!targetChosen_ && !targetGraphic_) targetGraphic_ = GetGameObject().GetComponent<Graphic>();
  Graphic* target = targetGraphic_.Get();
  if (!target) return;
  // White is set rather than nothing, to wipe a tint left from ColorTint.
  if (transition_ != Transition::ColorTint) {
    target->SetTintMultiplier(Color::White());
    return;
  }
  Color c = colors_.normalColor;
  switch (state) {
    case State::Highlighted:
      c = colors_.highlightedColor;
      break;
    case State::Pressed:
      c = colors_.pressedColor;
      break;
    case State::Disabled:
      c = colors_.disabledColor;
      break;
    case State::Normal:
      break;
  }
  target->SetTintMultiplier(c * colors_.colorMultiplier);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  hovered_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  pressed_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void Selectable::Awake() {
  if (!targetChosen_ && !targetGraphic_) targetGraphic_ = GetGameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  tintApplied_ = false;
  ApplyTint();
}

void Selectable::OnDisable() {
  // Cleared so that a widget enabled again does not start out hovered or pressed.
  hovered_ = false;
  pressed_ = false;
  if (Graphic* target = targetGraphic_.Get()) target->SetTintMultiplier(Color::White());
  tintApplied_ = false;
}

// Canvas groups can switch interaction off without telling anyone; follow them each frame.
void Selectable::Update() {
  // With no graphic found yet, the mark is dropped so that ApplyTint gets past its early return
  // and looks again.
  if (!targetChosen_ && !targetGraphic_) tintApplied_ = false;
  ApplyTint();
}

}  // namespace eng
