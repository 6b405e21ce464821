/*
 * Declares the overrides through which code holding a BattleSkillCaster can ask about a unit's
 * primary skill, resolve its target and start the cast. The class adds no state of its own.
 */
#pragma once

#include "game/Battle/BattleSkillCaster.h"

namespace game {

// Hands the battle the primary-skill pipeline of its units.
class PrimarySkillBattleCaster : public BattleSkillCaster {
 public:
  bool HasPrimarySkill(const CharacterBase& unit) const override;
  float GetPrimarySkillManaCostPreview(const CharacterBase& unit) const override;
  float GetConfiguredPrimarySkillManaCost(const CharacterBase& unit) const override;
  // Takes target and requiredRange by reference, so the answer can replace both for the caller.
  bool AskTargetResolvers(BattleUnitRuntime& caster, std::shared_ptr<BattleUnitRuntime>& target,
                          int32_t& requiredRange) override;
  bool UsePrimarySkill(CharacterBase& caster,
                       const std::shared_ptr<BattleUnitRuntime>& target) override;
  float GetPrimarySkillCooldown(const CharacterBase& caster) const override;
  float GetPrimarySkillExecutionDuration(const CharacterBase& caster) const override;
};

}  // namespace game
