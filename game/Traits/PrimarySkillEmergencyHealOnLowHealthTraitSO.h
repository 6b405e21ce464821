#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Once per state window, a heal when health falls low.
class PrimarySkillEmergencyHealOnLowHealthTraitSO : public CharacterTraitDefinitionSO {
 public:
  std::string requiredStateKey = "HeavyFortify.Active";
  float healthThreshold = 0.2f;
  float healPercentOfMaxHealth = 1.5f;

  void OnAfterTakeDamage(CharacterRuntime& runtime, const DamageInfo& damageInfo,
                         const DamageResult& damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
