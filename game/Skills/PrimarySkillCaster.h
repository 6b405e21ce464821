#pragma once

#include <functional>
#include <memory>

#include "engine/core/Routine.h"

namespace game {

class CharacterBase;
class SkillContext;

// The primary-skill cast pipeline of a battle unit: whether a cast may start, paying for it,
// building its context with the before-cast traits applied, and running it as a routine on the
// unit (telegraph, wind-up, cast, impact, wait for projectiles, after-cast traits, recovery).
// It works on the skill cache the unit keeps (CharacterBase::primarySkill and friends). The
// telegraph is shown by the unit's feedback view (CharacterFeedbackBase), when it has one.
class PrimarySkillCaster {
 public:
  static bool UsePrimarySkill(CharacterBase& unit, CharacterBase* target);
  static float GetPrimarySkillManaCostPreview(CharacterBase& unit);
  static float GetPrimarySkillCooldown(CharacterBase& unit);
  static float GetPrimarySkillExecutionDuration(const CharacterBase& unit);
  static void ResetPrimarySkillCooldown(CharacterBase& unit);
  static void ReducePrimarySkillCooldownRemaining(CharacterBase& unit, float reductionPercent);

  // Null without a skill or at skill level 0. Previews pass no target.
  static std::shared_ptr<SkillContext> BuildPrimarySkillContext(CharacterBase& unit,
                                                                CharacterBase* target,
                                                                bool applyTraits);

 private:
  static eng::Routine CastPrimarySkill(std::shared_ptr<SkillContext> context);
};

}  // namespace game
