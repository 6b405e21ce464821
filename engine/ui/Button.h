#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

// A selectable that runs its click listeners when clicked while interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  // Listeners run in the order added; each is guarded (an exception is logged, the rest run).
  EventToken AddClickListener(std::function<void()> listener);
  bool RemoveClickListener(EventToken handle);
  void RemoveAllClickListeners();
  int ClickListenerCount() const { return static_cast<int>(onClick_.SubscriberCount()); }
  Event<>& OnClick() { return onClick_; }

  // Runs the listeners as a click would (when active, enabled and interactable).
  void Press();

  void OnPointerClick(const PointerEventData& data) override;

 private:
  Event<> onClick_;
};

}  // namespace eng
