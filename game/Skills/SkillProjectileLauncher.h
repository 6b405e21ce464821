#pragma once

#include <functional>
#include <memory>

#include "engine/core/Vector3.h"

namespace game {

class SkillProjectileStyleSO;

// One projectile a skill module asks for. onImpact runs exactly once, when it lands.
struct SkillProjectileLaunch {
  std::shared_ptr<const SkillProjectileStyleSO> style;
  eng::Vector3 start;
  eng::Vector3 target;
  std::function<void()> onImpact;
  float launchDelay = 0.0f;
};

// Where skill modules launch projectiles. The projectile view registers a spawner that shows the
// flight; without one a headless flight (a timer object, see SkillProjectileFlight) lands the
// projectile after its delay and flight time, so battles resolve without views.
class SkillProjectileLauncher {
 public:
  // Returns true when it took the launch (the callback will run); false: the caller applies the
  // effect at once.
  using Spawner = std::function<bool(const SkillProjectileLaunch& launch)>;

  static void SetSpawner(Spawner spawner);
  static void ClearSpawner();

  // False without a style, or when nothing could take the launch.
  static bool Spawn(std::shared_ptr<const SkillProjectileStyleSO> style, eng::Vector3 start,
                    eng::Vector3 target, std::function<void()> onImpact, float launchDelay = 0.0f);
};

}  // namespace game
