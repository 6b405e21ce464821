/*
 * Plays one toast by driving the alpha of a canvas group from a routine. Play finds its parts,
 * sets the text and starts PlayRoutine, which fades in, holds, fades out and then calls
 * onComplete.
 */
#include "game/UI/NotificationToastItem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"

namespace game {

void NotificationToastItem::ResolveReferences() {
  if (!canvasGroup) canvasGroup = GetGameObject().GetComponent<eng::CanvasGroup>();
  if (!messageText) messageText = GetGameObject().GetComponentInChildren<eng::TextLabel>(true);
}

void NotificationToastItem::SetAlpha(float alpha) {
  if (eng::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(alpha);
}

void NotificationToastItem::Play(const NotificationToastPlayData& playData,
                                 std::function<void(NotificationToastItem&)> onComplete) {
  ResolveReferences();
  // A run stopped here does not reach its onComplete; the new run reports instead.
  if (playRoutine_.IsRunning()) StopRoutine(playRoutine_);
  if (eng::TextLabel* text = messageText.Get()) text->SetText(playData.Message);
  SetAlpha(0);
  playRoutine_ = StartRoutine(PlayRoutine(playData, std::move(onComplete)));
}

// The arguments are taken by value because the routine outlives the call to Play.
eng::Routine NotificationToastItem::PlayRoutine(
    NotificationToastPlayData data, std::function<void(NotificationToastItem&)> onComplete) {
  float elapsed = 0;
  // A duration of 0 skips the loop, so the division below never sees a zero.
  while (elapsed < data.EnterDuration) {
    elapsed += eng::Time::UnscaledDeltaTime();
    const float t = std::clamp(elapsed / data.EnterDuration, 0.0f, 1.0f);
    const float u = 1.0f - t;
    // Fast at first, then slowing: halfway through, alpha is already 0.875.
    SetAlpha(1.0f - u * u * u);
    co_await eng::NextFrame{};
  }
  SetAlpha(1);
  if (data.HoldDuration > 0) co_await eng::WaitForSecondsRealtime{data.HoldDuration};
  elapsed = 0;
  while (elapsed < data.ExitDuration) {
    elapsed += eng::Time::UnscaledDeltaTime();
    const float t = std::clamp(elapsed / data.ExitDuration, 0.0f, 1.0f);
    // Slow at both ends: a quarter of the way alpha is about 0.84, halfway it is 0.5.
    SetAlpha(1.0f - (3 * t * t - 2 * t * t * t));
    co_await eng::NextFrame{};
  }
  SetAlpha(0);
  // Cleared before the callback, which may destroy this toast; nothing touches it afterwards.
  playRoutine_ = eng::RoutineHandle{};
  if (onComplete) onComplete(*this);
}

}  // namespace game
