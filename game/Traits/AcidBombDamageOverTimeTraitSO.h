/*
 * Declares a trait whose hook starts a timed damage routine that keeps running after the hook has
 * returned.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

class CharacterBase;

// Acid hits keep burning the targets for a while.
class AcidBombDamageOverTimeTraitSO : public CharacterTraitDefinitionSO {
 public:
  // With these defaults and an intelligence of 50, the rate is 5 per second: three ticks of 5.
  float durationSeconds = 3.0f;
  float intelligenceDamagePerSecondRatio = 0.1f;
  float tickIntervalSeconds = 1.0f;
  DamageType damageType = DamageType::Magical;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;

 private:
  // Static, so it has no access to the trait's fields and works from the values given at its
  // start.
  static eng::Routine DamageOverTime(eng::Ref<CharacterBase> target, float duration, float dps,
                                     float tick, DamageType type, std::string sourceId,
                                     std::shared_ptr<CharacterRuntime> source);
};

}  // namespace game
