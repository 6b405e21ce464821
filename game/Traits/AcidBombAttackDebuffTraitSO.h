#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Acid hits lower the targets' attack for a while.
class AcidBombAttackDebuffTraitSO : public CharacterTraitDefinitionSO {
 public:
  float attackPenaltyPercent = 0.1f;
  float durationSeconds = 2.0f;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
