/*
 * Adds target tracking, a remembered spawn point and log lines to the shared character behaviour.
 * The lifecycle overrides let CharacterBase do its work first and then log the outcome.
 */
#include "game/Characters/EnemyCharacter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void EnemyCharacter::Start() {
  spawnPosition = GetTransform().Position();
  eng::Log::Info("敌人 " + characterName() + " 已生成");
}

void EnemyCharacter::Activate() {
  CharacterBase::Activate();
  // Logged only when a runtime is present after the base call, so activating without one stays
  // quiet.
  if (Runtime()) eng::Log::Info("敌人 " + characterName() + " 已激活");
}

void EnemyCharacter::Deactivate() {
  CharacterBase::Deactivate();
  if (Runtime()) eng::Log::Info("敌人 " + characterName() + " 已停用");
}

void EnemyCharacter::Die() {
  CharacterBase::Die();
  eng::Log::Info("敌人 " + characterName() + " 已被击败");
}

void EnemyCharacter::SetTarget(eng::Transform* newTarget) {
  target = eng::Ref<eng::Transform>(newTarget);
  if (newTarget)
    eng::Log::Info(characterName() + " 锁定目标: " + newTarget->GetGameObject().Name());
}

// Unlike SetTarget, this also turns isAggressive on, even when a null target clears the current
// one.
void EnemyCharacter::AggroTo(eng::Transform* newTarget) {
  target = eng::Ref<eng::Transform>(newTarget);
  isAggressive = true;
  if (newTarget)
    eng::Log::Info(characterName() + " 被激怒，目标: " + newTarget->GetGameObject().Name());
}

}  // namespace game
