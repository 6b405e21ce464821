/*
 * Declares a trait that hooks in after the cast, so the skill's own damage can bring the target
 * under the limit first.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Finishes off a struck enemy at low health.
class PrimarySkillExecuteThresholdTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Share of maximum health, clamped to 0..1 on use.
  float executeHealthPercent = 0.25f;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
