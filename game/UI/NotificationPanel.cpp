/*
 * Queues short messages and shows them as toasts, a limited number at a time. ShowMessage opens
 * the panel if needed, queues the text and calls SpawnPending, which fills the free places from
 * the front of the queue. Each toast reports its end to OnToastComplete, which frees its place and
 * either spawns again or closes the panel. Closing drops both the queue and the toasts on screen.
 */
#include "game/UI/NotificationPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"

namespace game {

void NotificationPanel::Push(std::string_view message) { Show(Instance(), message); }

void NotificationPanel::Show(NotificationPanel* panel, std::string_view message) {
  if (panel) {
    panel->ShowMessage(message);
    return;
  }
  eng::Log::Warning(
      "[NotificationPanel] Push ignored: NotificationPanel instance not found. message=" +
      std::string(message));
}

void NotificationPanel::Awake() {
  // Registering comes first, so a duplicate registers too before it removes itself.
  RegisterSelf();
  // A duplicate stops here and does not set up its root.
  if (!ClaimOrDestroySelf(false)) return;
  if (!root) root = &GetGameObject();
}

void NotificationPanel::OnDestroy() {
  ReleaseIfInstance();
  UnregisterSelf();
}

std::vector<NotificationToastItem*> NotificationPanel::ActiveItems() const {
  std::vector<NotificationToastItem*> out;
  for (const auto& ref : activeItems_)
    if (ref) out.push_back(ref.Get());
  return out;
}

void NotificationPanel::ShowMessage(std::string_view message) {
  // Blank text is dropped before the panel opens, since no toast would come to close it again.
  if (eng::Text::IsBlank(message)) return;
  if (!IsOpen()) Open();
  pendingMessages_.push_back(eng::Text::Trim(message));
  SpawnPending();
}

void NotificationPanel::SpawnPending() {
  if (!messageRoot || !messageTemplate) {
    eng::Log::Warning("[NotificationPanel] Missing messageRoot or messageTemplate.");
    return;
  }
  // A toast whose view went away without finishing no longer takes a place.
  std::erase_if(activeItems_,
                [](const eng::Ref<NotificationToastItem>& r) { return !r.IsAlive(); });
  // At least one place, because with a limit of 0 the queue would never drain.
  const int limit = std::max(1, maxVisibleMessages);
  while (!pendingMessages_.empty() && static_cast<int>(activeItems_.size()) < limit) {
    // Taken off the queue before the toast is built, so a template that returns null costs one
    // message and the loop moves on.
    std::string message = std::move(pendingMessages_.front());
    pendingMessages_.pop_front();
    NotificationToastItem* toast = messageTemplate(GetScene(), *messageRoot);
    if (toast == nullptr) {
      eng::Log::Warning("[NotificationPanel] messageTemplate made no toast; message dropped: " +
                        message);
      continue;
    }
    toast->GetTransform().SetAsLastSibling();
    // Listed before Play, so the place is counted and the completion can find the toast.
    activeItems_.emplace_back(toast);
    NotificationToastPlayData data;
    data.Message = std::move(message);
    data.EnterDuration = enterDuration;
    data.HoldDuration = holdDuration;
    data.ExitDuration = exitDuration;
    data.EnterOffsetY = enterOffsetY;
    data.ExitOffsetY = exitOffsetY;
    data.EnterStartScale = enterStartScale;
    eng::Ref<NotificationPanel> self(this);
    toast->Play(data, [self](NotificationToastItem& item) {
      if (NotificationPanel* panel = self.Get()) panel->OnToastComplete(item);
    });
  }
}

// With a limit of 5 and 7 messages sent, two wait; the first toast to end makes room for the
// sixth.
void NotificationPanel::OnToastComplete(NotificationToastItem& toast) {
  if (!toast.IsMarkedForDestroy()) {
    std::erase_if(activeItems_, [&](const eng::Ref<NotificationToastItem>& r) {
      return !r || r.Get() == &toast;
    });
    GetScene().Destroy(toast.GetGameObject());
  }
  if (!pendingMessages_.empty()) {
    SpawnPending();
  } else if (std::none_of(activeItems_.begin(), activeItems_.end(),
                          [](const eng::Ref<NotificationToastItem>& r) { return r.IsAlive(); })) {
    Close();
  }
}

void NotificationPanel::OnClose() {
  pendingMessages_.clear();
  for (auto it = activeItems_.rbegin(); it != activeItems_.rend(); ++it) {
    if (it->IsAlive()) GetScene().Destroy((*it)->GetGameObject());
  }
  activeItems_.clear();
}

}  // namespace game
