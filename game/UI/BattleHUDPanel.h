#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/UI/UIPanel.h"

namespace eng {
class Button;
class TextLabel;
}  // namespace eng

namespace game {

class BattleManager;
class NotificationPanel;

// The battle screen: an escape button with the current escape chance and the cooldown left,
// refreshed when the panel opens, every frame while it is open and after every press. A press
// tries to escape through the battle service; a failed try says so with a toast.
class BattleHUDPanel : public UIPanel {
 public:
  using UIPanel::UIPanel;
  // Handed over where the panel is built.
  eng::Ref<BattleManager> battleManager;
  eng::Ref<NotificationPanel> notificationPanel;
  eng::Ref<eng::Button> escapeButton;
  eng::Ref<eng::TextLabel> escapeChanceText;
  eng::Ref<eng::TextLabel> escapeCooldownText;
  std::string readyCooldownText;
  std::string chancePrefix = "逃跑";

  // "逃跑 50%": the prefix and the chance clamped to 0..1 as a whole percentage.
  static std::string ChanceText(const std::string& prefix, float chance);
  // "1.5s": seconds with one decimal.
  static std::string CooldownText(float seconds);

  void RefreshEscapeDisplay();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  void OnOpen(const PanelContext& context) override;
  void OnClose() override;

 private:
  void HandleEscapeClicked();

  eng::EventToken escapeToken_;
};

}  // namespace game
