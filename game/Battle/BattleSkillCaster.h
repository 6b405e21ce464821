#pragma once

#include <cstdint>
#include <memory>

namespace game {

class BattleUnitRuntime;
class CharacterBase;

// The battle's view of the primary-skill cast pipeline. The skill system implements it (usually
// by forwarding to the unit's own cast operations) and hands it to BattleManager; without one no
// unit ever chooses its primary skill and battles are fought with basic attacks.
class BattleSkillCaster {
 public:
  virtual ~BattleSkillCaster() = default;

  // The unit's template names a primary skill definition.
  virtual bool HasPrimarySkill(const CharacterBase& unit) const = 0;
  // The mana the next cast would cost (0 or less: unknown, the configured cost applies).
  virtual float GetPrimarySkillManaCostPreview(const CharacterBase& unit) const = 0;
  // The mana cost of the template's skill configuration at its level; negative skips the test.
  virtual float GetConfiguredPrimarySkillManaCost(const CharacterBase& unit) const = 0;
  // Asks the skill's target resolvers in order. Returns whether one answered; when it did,
  // target (possibly empty) and requiredRange are its answer.
  virtual bool AskTargetResolvers(BattleUnitRuntime& caster,
                                  std::shared_ptr<BattleUnitRuntime>& target,
                                  int32_t& requiredRange) = 0;
  // Starts a cast at the target; false when the cast was refused.
  virtual bool UsePrimarySkill(CharacterBase& caster,
                               const std::shared_ptr<BattleUnitRuntime>& target) = 0;
  virtual float GetPrimarySkillCooldown(const CharacterBase& caster) const = 0;
  // Seconds the cast runs after it started (the action waits that long).
  virtual float GetPrimarySkillExecutionDuration(const CharacterBase& caster) const = 0;
};

}  // namespace game
