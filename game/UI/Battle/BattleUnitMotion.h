#pragma once

#include <vector>

#include "engine/core/Vector3.h"
#include "engine/tween/Sequence.h"
#include "game/Battle/BattleUnitMotionBase.h"

namespace game {

// The lunge, knock-back and stepped walk of a battle unit. Every motion is one tween sequence
// that ends back on the stored rest pose (origin); a new motion cuts the running one off.
class BattleUnitMotion : public BattleUnitMotionBase {
 public:
  float moveDurationPerCell = 0.08f;
  float minMoveDuration = 0.08f;
  float maxMoveDuration = 0.28f;
  float attackForwardDistance = 0.35f;
  float attackLift = 0.06f;
  float attackTiltAngle = 8.0f;
  float attackOutDuration = 0.12f;
  float attackBackDuration = 0.14f;
  float hitBackDistance = 0.25f;
  float hitTiltAngle = 12.0f;
  float hitOutDuration = 0.08f;
  float hitBackDuration = 0.12f;

  void SetOriginFromCurrent() override;
  void SnapToOrigin() override;
  eng::Routine PlayAttackMotion(eng::Vector3 targetWorldPosition) override;
  eng::Routine PlayHitMotion(eng::Vector3 attackerWorldPosition) override;
  eng::Routine PlayMoveMotion(std::vector<eng::Vector3> worldPath, int steps) override;

  void OnDisable() override;

  bool HasOrigin() const { return hasOrigin_; }
  eng::Vector3 OriginPosition() const { return originPosition_; }
  float OriginEulerZ() const { return originEulerZ_; }
  bool IsPlaying() const { return activeTween_ && activeTween_->IsActive(); }

  // Whole walk time for a number of cells moved.
  float WalkDuration(int steps) const;
  // Tilt of a lunge or knock-back moving along d: clockwise for rightward (or vertical) moves.
  static float TiltFor(eng::Vector3 direction, float angle) {
    return direction.x >= 0.0f ? -angle : angle;
  }
  // Planar direction from `from` to `to`, or `fallback` when they (nearly) coincide; normalised.
  static eng::Vector3 PlanarDirection(eng::Vector3 from, eng::Vector3 to, eng::Vector3 fallback);

 private:
  void BeginMotion();
  eng::Routine PlayOutAndBack(eng::Vector3 peak, float tilt, float outDuration, float backDuration);
  void KillActiveTween();

  eng::Vector3 originPosition_{};
  float originEulerZ_ = 0.0f;
  eng::SequencePtr activeTween_;
  bool hasOrigin_ = false;
};

}  // namespace game
