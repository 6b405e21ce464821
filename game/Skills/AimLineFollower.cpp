#include "game/Skills/AimLineFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace game {

void AimLineFollower::Bind(eng::Transform* casterTransform, eng::Transform* targetTransform,
                           bool followTargetPosition, eng::Vector3 offsetValue) {
  caster = casterTransform;
  target = targetTransform;
  followTarget = followTargetPosition;
  offset = offsetValue;
  if (!lineRenderer) lineRenderer = GetGameObject().GetComponent<eng::LineRenderer>();
  bound_ = casterTransform != nullptr;
}

void AimLineFollower::LateUpdate() {
  eng::Transform* from = caster.Get();
  // A cast stopped during its wind-up (caster returned to its pool) never reaches the step that
  // removes the line, so the line goes with its caster.
  if (bound_ && (!from || !from->GetGameObject().ActiveInHierarchy())) {
    GetGameObject().GetScene().Destroy(GetGameObject());
    return;
  }
  eng::LineRenderer* line = lineRenderer.Get();
  if (!line || !from) return;
  const eng::Vector3 start = from->Position() + offset;
  eng::Transform* to = target.Get();
  const eng::Vector3 end =
      followTarget && to ? to->Position() + offset : start + from->Forward() * 10.0f;
  // Every frame: a line that already has its two points takes them in place.
  if (line->PositionCount() == 2) {
    line->SetPosition(0, start);
    line->SetPosition(1, end);
  } else {
    line->SetPositions({start, end});
  }
}

}  // namespace game
