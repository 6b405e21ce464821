#pragma once

#include <functional>
#include <memory>

#include "engine/core/Vector3.h"

namespace eng {
class Scene;
}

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

// Where skill modules launch projectiles: the scene's battle shows the flight through its
// projectile view hook (BattleServiceHooks::launchProjectile, handed over by the views); without
// one a headless flight (a timer object in the caster's scene, see SkillProjectileFlight) lands
// the projectile after its delay and flight time, so battles resolve without views.
class SkillProjectileLauncher {
 public:
  // True when the launch was taken (the callback will run); false without a style, or when
  // nothing could take it: the caller applies the effect at once.
  static bool Spawn(eng::Scene& scene, std::shared_ptr<const SkillProjectileStyleSO> style,
                    eng::Vector3 start, eng::Vector3 target, std::function<void()> onImpact,
                    float launchDelay = 0.0f);
};

}  // namespace game
