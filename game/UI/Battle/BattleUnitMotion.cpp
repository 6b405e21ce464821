/*
 * Moves a unit with tween sequences around a stored rest pose. Each motion first goes through
 * BeginMotion, which stores the pose if there is none yet and kills the running sequence, then
 * builds its own and waits for it to end. Attack and hit share PlayOutAndBack, while a walk moves
 * the rest pose itself. activeTween_ holds the current sequence, and a routine may clear it only
 * while it is still its own.
 */
#include "game/UI/Battle/BattleUnitMotion.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {

eng::TweenPtr Eased(eng::TweenPtr tween, eng::Ease ease) {
  tween->SetEase(ease);
  return tween;
}

}  // namespace

void BattleUnitMotion::SetOriginFromCurrent() {
  originPosition_ = GetTransform().Position();
  originEulerZ_ = GetTransform().EulerZ();
  hasOrigin_ = true;
}

void BattleUnitMotion::SnapToOrigin() {
  if (!hasOrigin_) SetOriginFromCurrent();
  // The tween goes first, since a live one would move the unit away again.
  KillActiveTween();
  GetTransform().SetPosition(originPosition_);
  GetTransform().SetEulerZ(originEulerZ_);
}

void BattleUnitMotion::OnDisable() { KillActiveTween(); }

void BattleUnitMotion::KillActiveTween() {
  if (activeTween_ && activeTween_->IsActive()) activeTween_->Kill(false);
  activeTween_.reset();
}

void BattleUnitMotion::BeginMotion() {
  // An existing rest pose is kept on purpose: taking it again here, in the middle of a cut-off
  // lunge, would make the displaced position the new rest pose.
  if (!hasOrigin_) SetOriginFromCurrent();
  KillActiveTween();
}

float BattleUnitMotion::WalkDuration(int steps) const {
  // At 0.08 seconds per cell, 3 steps take 0.24 seconds, while 5 would take 0.4 and are cut to
  // 0.28. Zero steps are raised to the minimum of 0.08.
  const float raw =
      std::max(0.01f, static_cast<float>(steps)) * std::max(0.01f, moveDurationPerCell);
  return std::min(std::max(raw, minMoveDuration), maxMoveDuration);
}

eng::Vector3 BattleUnitMotion::PlanarDirection(eng::Vector3 from, eng::Vector3 to,
                                               eng::Vector3 fallback) {
  eng::Vector3 d{to.x - from.x, to.y - from.y, 0.0f};
  // Points less than 0.01 apart give no reliable direction. A fallback of zero length yields a
  // zero vector, so the motion then has no sideways travel.
  if (d.SqrMagnitude() < 0.0001f) d = fallback;
  const float length = d.Magnitude();
  return length > 0.00001f ? d * (1.0f / length) : eng::Vector3{};
}

eng::Routine BattleUnitMotion::PlayOutAndBack(eng::Vector3 peak, float tilt, float outDuration,
                                              float backDuration) {
  eng::Transform& transform = GetTransform();
  auto sequence = eng::Sequence::Create();
  sequence->Append(Eased(eng::Tweens::Move(transform, peak, outDuration), eng::Ease::OutQuad));
  sequence->Join(Eased(eng::Tweens::RotateZ(transform, tilt, outDuration), eng::Ease::OutQuad));
  // The way back aims at the stored rest pose and not at where this motion began, so interrupted
  // motions do not add up to a drift.
  sequence->Append(
      Eased(eng::Tweens::Move(transform, originPosition_, backDuration), eng::Ease::InQuad));
  sequence->Join(
      Eased(eng::Tweens::RotateZ(transform, originEulerZ_, backDuration), eng::Ease::InQuad));
  activeTween_ = sequence;
  // Ends also when a newer motion or the disable step kills the sequence.
  co_await sequence->WaitForEnd();
  // A newer motion may have stored its sequence during the wait, and clearing that would leave it
  // running with nothing able to kill it.
  if (activeTween_ == sequence) activeTween_.reset();
}

eng::Routine BattleUnitMotion::PlayAttackMotion(eng::Vector3 targetWorldPosition) {
  BeginMotion();
  const eng::Vector3 d =
      PlanarDirection(originPosition_, targetWorldPosition, GetTransform().Right());
  const eng::Vector3 peak =
      originPosition_ + d * attackForwardDistance + eng::Vector3::Up() * attackLift;
  co_await PlayOutAndBack(peak, TiltFor(d, attackTiltAngle), attackOutDuration, attackBackDuration);
}

eng::Routine BattleUnitMotion::PlayHitMotion(eng::Vector3 attackerWorldPosition) {
  BeginMotion();
  // Points from the attacker to this unit, so the peak lies away from the blow. A push to the
  // right tilts by -12 degrees, one to the left by 12.
  const eng::Vector3 d =
      PlanarDirection(attackerWorldPosition, originPosition_, -GetTransform().Right());
  const eng::Vector3 peak = originPosition_ + d * hitBackDistance;
  co_await PlayOutAndBack(peak, TiltFor(d, hitTiltAngle), hitOutDuration, hitBackDuration);
}

eng::Routine BattleUnitMotion::PlayMoveMotion(std::vector<eng::Vector3> worldPath, int steps) {
  // A path without a second point has nowhere to go and leaves a running motion undisturbed.
  if (worldPath.size() < 2) co_return;
  BeginMotion();
  // The total time follows the step count and is shared evenly by the segments: 2 steps over three
  // points give 0.16 / 2 = 0.08 seconds each.
  const float segment =
      WalkDuration(steps) / static_cast<float>(std::max<size_t>(1, worldPath.size() - 1));
  eng::Transform& transform = GetTransform();
  auto sequence = eng::Sequence::Create();
  for (size_t i = 1; i < worldPath.size(); ++i)
    sequence->Append(Eased(eng::Tweens::Move(transform, worldPath[i], segment), eng::Ease::Linear));
  // The rest pose is the walk's end from the start: a knock-back that cuts the walk short then
  // returns the unit to the cell it now holds, not to the one it left.
  originPosition_ = worldPath.back();
  activeTween_ = sequence;
  co_await sequence->WaitForEnd();
  const bool completed = sequence->IsComplete();
  if (activeTween_ == sequence) activeTween_.reset();
  // Only a finished walk may store the current pose; after a cut the unit stands between cells.
  if (completed) SetOriginFromCurrent();
}

}  // namespace game
