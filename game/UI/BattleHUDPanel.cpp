/*
 * Shows the state of the battle's escape option and passes presses on to it. The panel keeps no
 * escape state of its own: RefreshEscapeDisplay reads chance, readiness and cooldown from the
 * battle manager each time. Awake attaches the click listener and OnDestroy takes it off again,
 * while the displayed texts follow opening and closing.
 */
#include "game/UI/BattleHUDPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/Battle/BattleManager.h"
#include "game/UI/NotificationPanel.h"

namespace game {

// Rounds to the nearest whole percent, halves upwards: 0.125 gives 12.5 and shows 13%. NaN and
// infinity show 0%.
std::string BattleHUDPanel::ChanceText(const std::string& prefix, float chance) {
  const float clamped = std::isfinite(chance) ? std::clamp(chance, 0.f, 1.f) : 0.f;
  const long percent = std::lround(static_cast<double>(clamped) * 100.0);
  return prefix + " " + std::to_string(percent) + "%";
}

std::string BattleHUDPanel::CooldownText(float seconds) {
  // Halves round away from zero (1.25 s reads 1.3s); printf would round them to even.
  return eng::Text::FormatFixed(std::isfinite(seconds) ? std::max(seconds, 0.f) : 0.f, 1) + "s";
}

void BattleHUDPanel::Awake() {
  RegisterSelf();
  if (eng::Button* button = escapeButton.Get()) {
    // The listener holds a Ref and not a bare this, so a click that arrives after the panel is
    // gone does nothing.
    eng::Ref<BattleHUDPanel> self(this);
    escapeToken_ = button->AddClickListener([self] {
      if (BattleHUDPanel* panel = self.Get()) panel->HandleEscapeClicked();
    });
  }
}

void BattleHUDPanel::OnDestroy() {
  if (eng::Button* button = escapeButton.Get()) button->RemoveClickListener(escapeToken_);
  UnregisterSelf();
}

void BattleHUDPanel::OnOpen(const PanelContext&) { RefreshEscapeDisplay(); }

void BattleHUDPanel::OnClose() {
  if (eng::TextLabel* cooldown = escapeCooldownText.Get()) cooldown->SetText("");
}

void BattleHUDPanel::Update() {
  if (IsOpen()) RefreshEscapeDisplay();
}

void BattleHUDPanel::RefreshEscapeDisplay() {
  BattleManager* battle = battleManager.Get();
  eng::Button* button = escapeButton.Get();
  eng::TextLabel* chance = escapeChanceText.Get();
  eng::TextLabel* cooldown = escapeCooldownText.Get();
  // Without a battle the texts are still written, so values from an earlier battle do not linger.
  if (!battle) {
    if (button) button->SetInteractable(false);
    if (chance) chance->SetText(ChanceText(chancePrefix, 0.f));
    if (cooldown) cooldown->SetText("");
    return;
  }
  if (chance) chance->SetText(ChanceText(chancePrefix, battle->CurrentEscapeChance()));
  const bool ready = battle->CanAttemptEscape();
  if (button) button->SetInteractable(ready);
  if (cooldown) {
    // An escape can be unavailable because no battle is running; the text then reads 0.0s.
    const float remaining = battle->IsBattleRunning() ? battle->EscapeCooldownRemaining() : 0.f;
    cooldown->SetText(ready ? readyCooldownText : CooldownText(remaining));
  }
}

void BattleHUDPanel::HandleEscapeClicked() {
  BattleManager* battle = battleManager.Get();
  if (!battle) return;
  const BattleEscapeAttemptResult result = battle->TryEscapeBattle();
  if (NotificationPanel* toasts = notificationPanel.Get();
      toasts && result.Status == BattleEscapeAttemptStatus::Failed)
    toasts->ShowMessage("逃跑失败");
  // Refreshed at once, so the button and cooldown show the result of the press without waiting for
  // the next Update.
  RefreshEscapeDisplay();
}

}  // namespace game
