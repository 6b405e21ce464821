/*
 * Captures an object's local position, z rotation and scale once, then writes them back on each
 * restore. `initialized` ties the two together: a restore without an earlier capture takes the
 * current placement as its baseline.
 */
#include "game/Pools/PooledObjectState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"

namespace game {

void PooledObjectState::CaptureInitialState() {
  const auto& transform = GetTransform();
  initialLocalPosition = transform.LocalPosition();
  initialLocalEulerZ = transform.LocalEulerZ();
  initialLocalScale = transform.LocalScale();
  initialized = true;
}

void PooledObjectState::RestoreInitialState(eng::Transform* parent) {
  auto& transform = GetTransform();
  if (parent) transform.SetParent(parent, false);
  // SetParent above keeps local values, so capturing after it still records the object's own
  // placement.
  if (!initialized) CaptureInitialState();
  transform.SetLocalPosition(initialLocalPosition);
  transform.SetLocalEulerZ(initialLocalEulerZ);
  transform.SetLocalScale(initialLocalScale);
  ResetRuntimeState();
}

void PooledObjectState::ResetRuntimeState() {
  for (auto* trail : GetGameObject().GetComponentsInChildren<eng::TrailRenderer>(true)) {
    trail->Clear();
  }
}

}  // namespace game
