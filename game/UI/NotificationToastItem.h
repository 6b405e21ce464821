#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"

namespace eng {
class CanvasGroup;
class TextLabel;
}  // namespace eng

namespace game {

// Timing of one toast, copied from the notification panel's settings.
struct NotificationToastPlayData {
  std::string Message;
  float EnterDuration = 0;
  float HoldDuration = 0;
  float ExitDuration = 0;
  float EnterOffsetY = 0;
  float ExitOffsetY = 0;
  float EnterStartScale = 1;
};

// One toast: fades in, holds, fades out (on real time), then reports its end.
class NotificationToastItem : public eng::Component {
 public:
  // Settings: the fading group (else the one on this object) and the label (else the first one
  // among the children, inactive ones included).
  eng::Ref<eng::CanvasGroup> canvasGroup;
  eng::Ref<eng::TextLabel> messageText;

  void Play(const NotificationToastPlayData& playData,
            std::function<void(NotificationToastItem&)> onComplete);
  bool IsPlaying() const { return playRoutine_.IsRunning(); }

 private:
  eng::Routine PlayRoutine(NotificationToastPlayData data,
                           std::function<void(NotificationToastItem&)> onComplete);
  void SetAlpha(float alpha);
  void ResolveReferences();

  eng::RoutineHandle playRoutine_;
};

}  // namespace game
