/*
 * Counts a single timer down to a projectile's landing. Initialize fills it and arms the
 * component; Update drains it, then moves the object to the target, destroys it and runs the
 * impact callback.
 */
#include "game/Skills/SkillProjectileFlight.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Skills/SkillProjectileStyleSO.h"

namespace game {

void SkillProjectileFlight::Initialize(SkillProjectileLaunch launch) {
  launch_ = std::move(launch);
  const float distance = (launch_.target - launch_.start).Magnitude();
  const float flight = launch_.style ? launch_.style->FlightDuration(distance) : 0.0f;
  // A negative delay counts as none. A delay of 0.2 and a flight of 0.3 land after 0.5 seconds.
  remaining_ = std::max(0.0f, launch_.launchDelay) + flight;
  initialized_ = true;
}

void SkillProjectileFlight::Update() {
  if (!initialized_) return;
  remaining_ -= eng::Time::DeltaTime();
  if (remaining_ > 0.0f) return;
  initialized_ = false;
  GetGameObject().GetTransform().SetPosition(launch_.target);
  // Taken out first so that a callback which throws still never runs twice.
  auto callback = std::move(launch_.onImpact);
  launch_.onImpact = nullptr;
  GetGameObject().GetScene().Destroy(GetGameObject());
  if (callback) callback();
}

}  // namespace game
