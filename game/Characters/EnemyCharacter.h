#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/Characters/CharacterBase.h"

namespace game {

// A battle unit of the enemy side. Its patrol and chase settings drive nothing in a battle.
class EnemyCharacter : public CharacterBase {
 public:
  using CharacterBase::CharacterBase;

  int32_t enemyGroupIndex = 0;
  float detectionRange = 5.0f;
  float attackRange = 2.0f;
  bool isAggressive = true;
  eng::Ref<eng::Transform> target;
  eng::Vector3 spawnPosition{};

  void Start() override;
  void Activate() override;
  void Deactivate() override;
  void SetTarget(eng::Transform* newTarget);
  void AggroTo(eng::Transform* newTarget);

 protected:
  void Die() override;
};

}  // namespace game
