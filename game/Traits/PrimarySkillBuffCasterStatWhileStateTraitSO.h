#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Common/StatType.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// While in a state, each cast buffs one of the caster's stats.
class PrimarySkillBuffCasterStatWhileStateTraitSO : public CharacterTraitDefinitionSO {
 public:
  std::string requiredStateKey = "HeavyFortify.Active";
  StatType statType = StatType::Attack;
  float value = 0.2f;
  StatModType modType = StatModType::Percent;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
