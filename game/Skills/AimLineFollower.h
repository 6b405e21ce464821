#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace eng {
class LineRenderer;
class Transform;
}  // namespace eng

namespace game {

// Keeps an aim line's two ends on the caster and the target after every frame's updates.
class AimLineFollower : public eng::Component {
 public:
  eng::Ref<eng::LineRenderer> lineRenderer;
  bool followTarget = true;
  eng::Vector3 offset;
  eng::Ref<eng::Transform> caster;
  eng::Ref<eng::Transform> target;

  void Bind(eng::Transform* casterTransform, eng::Transform* targetTransform,
            bool followTargetPosition, eng::Vector3 offsetValue);
  void LateUpdate() override;

 private:
  bool bound_ = false;
};

}  // namespace game
