#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// While in a state, part of the damage taken goes back to the attacker.
class PrimarySkillReflectDamageWhileStateTraitSO : public CharacterTraitDefinitionSO {
 public:
  std::string requiredStateKey = "HeavyFortify.Active";
  float reflectPercent = 0.4f;
  DamageType reflectDamageType = DamageType::True;

  void OnAfterTakeDamage(CharacterRuntime& runtime, const DamageInfo& damageInfo,
                         const DamageResult& damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
