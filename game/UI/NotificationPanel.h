#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/UI/NotificationToastItem.h"
#include "game/UI/UIPanel.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace game {

// Short player-facing messages shown as toasts under one container: at most maxVisibleMessages
// at once, the rest queued in arrival order. Opens itself on the first message and closes itself
// when the last toast has faded out.
class NotificationPanel : public UIPanel, public eng::Singleton<NotificationPanel> {
 public:
  using UIPanel::UIPanel;
  // Builds one toast view under the given parent and returns its toast component.
  using ToastTemplate = std::function<NotificationToastItem*(eng::Scene&, eng::Transform&)>;

  // References.
  eng::Ref<eng::GameObject> root;
  eng::Ref<eng::Transform> messageRoot;
  ToastTemplate messageTemplate;
  // Behaviour.
  int maxVisibleMessages = 5;
  float enterDuration = 0.18f;
  float holdDuration = 2.2f;
  float exitDuration = 0.35f;
  float enterOffsetY = 22.f;
  float exitOffsetY = 10.f;
  float enterStartScale = 0.96f;

  // The entry point for every subsystem; logs and drops the message without a panel.
  static void Push(std::string_view message);
  // The same for a panel that was handed over (or null).
  static void Show(NotificationPanel* panel, std::string_view message);

  void ShowMessage(std::string_view message);

  int PendingCount() const { return static_cast<int>(pendingMessages_.size()); }
  const std::deque<std::string>& PendingMessages() const { return pendingMessages_; }
  // Live toasts on screen, oldest first.
  std::vector<NotificationToastItem*> ActiveItems() const;

  void Awake() override;
  void OnDestroy() override;

 protected:
  bool DefaultUsePanelAudio() const override { return false; }
  void OnClose() override;

 private:
  void SpawnPending();
  void OnToastComplete(NotificationToastItem& toast);

  std::deque<std::string> pendingMessages_;
  std::vector<eng::Ref<NotificationToastItem>> activeItems_;
};

}  // namespace game
