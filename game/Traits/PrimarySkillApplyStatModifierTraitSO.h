/*
 * Declares a trait that pairs a trigger with a receiver: the trigger picks the hook that acts, and
 * the receiver setting picks whose stat changes.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Common/StatType.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Stored as integers in authored data.
enum class PrimarySkillStatModifierTrigger : int32_t { OnHit = 0, OnKill = 1 };
// Renumbering these would change what existing data selects.
enum class PrimarySkillTraitTarget : int32_t { Caster = 0, Target = 1 };

// A timed stat modifier when the skill hits or kills.
class PrimarySkillApplyStatModifierTraitSO : public CharacterTraitDefinitionSO {
 public:
  PrimarySkillStatModifierTrigger trigger = PrimarySkillStatModifierTrigger::OnHit;
  PrimarySkillTraitTarget target = PrimarySkillTraitTarget::Target;
  StatType statType = StatType::Attack;
  float value = 0.2f;
  StatModType modType = StatModType::Percent;
  // Raised to at least 0.01 when applied, so 0 or less still gives a very short modifier.
  float durationSeconds = 3.0f;
  StatModSourceType sourceType = StatModSourceType::Buff;

  void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                               DamageResult damageResult) const override;
  void OnKilledTarget(CharacterRuntime& runtime,
                      const std::shared_ptr<CharacterRuntime>& targetRuntime, SkillContext& context,
                      const DamageResult& damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;

 private:
  // eventTag only becomes part of the modifier's key. A null context is accepted, but then a
  // Target setting finds no receiver.
  void Apply(CharacterRuntime& runtime, const SkillContext* context, const char* eventTag) const;
};

}  // namespace game
