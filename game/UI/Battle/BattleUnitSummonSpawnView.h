#pragma once

#include "engine/core/Vector3.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "game/Battle/BattleSummonSpawnViewBase.h"

namespace game {

// A summoned unit grows from almost nothing to its resting scale with an overshooting ease.
class BattleUnitSummonSpawnView : public BattleSummonSpawnViewBase {
 public:
  float startScaleMultiplier = 0.05f;
  float duration = 0.22f;
  eng::Ease ease = eng::Ease::OutBack;

  void PlaySpawnAnimation() override;
  void ResetVisual() override;
  void OnDisable() override;

  eng::Vector3 DefaultScale() const { return defaultScale_; }
  bool HasDefaultScale() const { return hasDefaultScale_; }
  bool IsPlaying() const { return activeTween_ && activeTween_->IsActive(); }

 private:
  void CaptureDefaultScale();
  void KillTween();

  eng::Vector3 defaultScale_ = eng::Vector3::One();
  eng::TweenPtr activeTween_;
  bool hasDefaultScale_ = false;
};

}  // namespace game
