/*
 * Packs the launch arguments into one record and passes it either to the battle's hook or to a new
 * scene object that carries a SkillProjectileFlight.
 */
#include "game/Skills/SkillProjectileLauncher.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/Battle/BattleManager.h"
#include "game/Skills/SkillProjectileFlight.h"
#include "game/Skills/SkillProjectileStyleSO.h"

namespace game {

bool SkillProjectileLauncher::Spawn(eng::Scene& scene,
                                    std::shared_ptr<const SkillProjectileStyleSO> style,
                                    eng::Vector3 start, eng::Vector3 target,
                                    std::function<void()> onImpact, float launchDelay) {
  if (!style) return false;
  SkillProjectileLaunch launch{std::move(style), start, target, std::move(onImpact), launchDelay};
  // The hook's answer is final: if it returns false, no headless flight is created and the caller
  // has to apply the effect.
  if (const BattleManager* battle = BattleManager::Instance();
      battle && battle->services.launchProjectile)
    return battle->services.launchProjectile(launch);
  eng::GameObject& object = scene.CreateObject("SkillProjectileView");
  object.GetTransform().SetPosition(start);
  object.AddComponent<SkillProjectileFlight>().Initialize(std::move(launch));
  return true;
}

}  // namespace game
