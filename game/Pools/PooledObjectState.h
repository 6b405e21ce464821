#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace eng {
class Transform;
}

namespace game {

// Remembers a pooled object's local placement under the pool and puts it back, with its trails
// cleared, whenever the object is handed out or returned.
class PooledObjectState : public eng::Component {
 public:
  eng::Vector3 initialLocalPosition;
  // Rotation about z in degrees (the only rotation the engine's transforms carry).
  float initialLocalEulerZ = 0.0f;
  eng::Vector3 initialLocalScale = eng::Vector3::One();
  bool initialized = false;

  void CaptureInitialState();
  // Re-parents under `parent` keeping local values (when given), captures first if never done,
  // restores the captured placement, then clears run-time state.
  void RestoreInitialState(eng::Transform* parent);
  // Clears every trail on the object and its children, inactive ones included.
  void ResetRuntimeState();
};

}  // namespace game
