/*
 * Shows one affix and types its text in on request. Bind stores the id, text and clear callback
 * and must come before PlayReveal, which uncovers the stored text by raising the label's visible
 * character limit. SetVisible controls layout and input, while the opacity comes back through
 * Bind, SetAlpha or a reveal.
 */
#include "game/UI/Items/EquipAffixRowUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLabel.h"
#include "game/Audio/UIAudio.h"

namespace game {

void EquipAffixRowUI::Awake() {
  if (!canvasGroup) canvasGroup = &GetGameObject().GetOrAddComponent<eng::CanvasGroup>();
  if (!layoutElement) layoutElement = GetGameObject().GetComponent<eng::LayoutElement>();
  if (clearButton) {
    // The listener reads the callback and id at click time, so one registration serves every later
    // Bind.
    clearToken_ = clearButton->AddClickListener([this] {
      UIAudio::PlayClick();
      if (onClickClear) onClickClear(affixId_);
    });
  }
}

void EquipAffixRowUI::OnDestroy() {
  if (reveal_.IsRunning()) StopRoutine(reveal_);
  if (clearButton) clearButton->RemoveClickListener(clearToken_);
}

void EquipAffixRowUI::Bind(const std::string& id, const std::string& text,
                           std::function<void(const std::string&)> onClear, bool clearEnabled,
                           bool startHidden) {
  affixId_ = id;
  onClickClear = std::move(onClear);
  fullText_ = text;
  if (affixText) {
    affixText->SetText(fullText_);
    // 0 hides the whole text until a reveal; -1 lifts the limit.
    affixText->SetMaxVisibleCharacters(startHidden ? 0 : -1);
  }
  if (clearButton) {
    clearButton->SetInteractable(clearEnabled);
    clearButton->GetGameObject().SetActive(clearEnabled);
  }
  SetAlpha(1);
}

void EquipAffixRowUI::SetVisible(bool visible) {
  if (layoutElement) layoutElement->SetIgnoreLayout(!visible);
  if (canvasGroup) {
    // Showing the row does not restore the alpha.
    if (!visible) canvasGroup->SetAlpha(0);
    canvasGroup->SetInteractable(visible);
    canvasGroup->SetBlocksRaycasts(visible);
  }
}

void EquipAffixRowUI::SetAlpha(float alpha) {
  if (canvasGroup) canvasGroup->SetAlpha(alpha);
}

void EquipAffixRowUI::PlayReveal(bool useTypewriter) {
  // An inactive row starts no reveal, so its text limit stays as Bind left it.
  if (!GetGameObject().ActiveInHierarchy()) return;
  if (reveal_.IsRunning()) StopRoutine(reveal_);
  reveal_ = StartRoutine(Reveal(useTypewriter));
}

eng::Routine EquipAffixRowUI::Reveal(bool useTypewriter) {
  SetAlpha(1);
  if (!useTypewriter || !affixText) {
    if (affixText) affixText->SetMaxVisibleCharacters(-1);
    co_return;
  }
  // The lower bound keeps the division below from meeting a zero or negative duration.
  const float d = std::max(fadeDuration, 0.01f);
  const int length = static_cast<int>(eng::Text::Utf16Length(fullText_));
  float elapsed = 0;
  while (elapsed < d) {
    elapsed += eng::Time::UnscaledDeltaTime();
    const float t = std::clamp(elapsed / d, 0.f, 1.f);
    // With 10 characters and t at 0.25, 2.5 rounds to the even 2.
    affixText->SetMaxVisibleCharacters(
        static_cast<int>(eng::RoundHalfEven(t * static_cast<float>(length))));
    if (elapsed >= d) break;
    co_await eng::NextFrame{};
  }
  // Lifts the limit, so the end result does not depend on the counted length.
  affixText->SetMaxVisibleCharacters(-1);
}

}  // namespace game
