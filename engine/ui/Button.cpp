/*
 * Keeps click listeners in an event and raises it from a pointer click or a direct Press, both
 * subject to the same active and interactable test.
 */
#include "engine/ui/Button.h"

namespace eng {

EventToken Button::AddClickListener(std::function<void()> listener) {
  return onClick_.Add(std::move(listener));
}

bool Button::RemoveClickListener(EventToken handle) { return onClick_.Remove(handle); }

void Button::RemoveAllClickListeners() { onClick_.Clear(); }

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Raise();
}

void Button::OnPointerClick(const PointerEventData& data) {
  if (data.button != 0) return;
  Press();
}

}  // namespace eng
