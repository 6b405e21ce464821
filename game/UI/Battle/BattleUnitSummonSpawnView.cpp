/*
 * Shrinks a unit and tweens it back to a resting scale that is captured once, killing any running
 * tween before each change.
 */
#include "game/UI/Battle/BattleUnitSummonSpawnView.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

void BattleUnitSummonSpawnView::CaptureDefaultScale() {
  // A later read could catch the scale mid-tween and make it the resting one.
  if (hasDefaultScale_) return;
  defaultScale_ = GetTransform().LocalScale();
  hasDefaultScale_ = true;
}

void BattleUnitSummonSpawnView::KillTween() {
  if (activeTween_ && activeTween_->IsActive()) activeTween_->Kill(false);
  activeTween_.reset();
}

void BattleUnitSummonSpawnView::PlaySpawnAnimation() {
  CaptureDefaultScale();
  KillTween();
  // With the defaults, a resting scale of 1 starts at 0.05.
  GetTransform().SetLocalScale(defaultScale_ * std::clamp(startScaleMultiplier, 0.01f, 1.0f));
  auto tween = eng::Tweens::Scale(GetTransform(), defaultScale_, std::max(0.01f, duration));
  tween->SetEase(ease);
  activeTween_ = tween;
}

void BattleUnitSummonSpawnView::ResetVisual() {
  CaptureDefaultScale();
  KillTween();
  GetTransform().SetLocalScale(defaultScale_);
}

void BattleUnitSummonSpawnView::OnDisable() { ResetVisual(); }

}  // namespace game
