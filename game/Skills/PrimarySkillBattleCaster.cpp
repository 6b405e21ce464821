/*
 * Answers the battle's questions about a unit's primary skill. The cost preview, use, cooldown and
 * execution duration are passed on to PrimarySkillCaster, while the configured cost and the choice
 * of target are worked out here from the character's template. For the target, the skill's modules
 * are asked in order and the first to accept decides.
 */
#include "game/Skills/PrimarySkillBattleCaster.h"

#include <algorithm>

#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/SkillDefinitionSO.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Skills/ISkillBattleTargetResolver.h"
#include "game/Skills/PrimarySkillCaster.h"

namespace game {

// A skill whose module slots all name nothing is refused by the pipeline; the battle is told
// there is no skill so that it does not keep choosing it.
bool PrimarySkillBattleCaster::HasPrimarySkill(const CharacterBase& unit) const {
  const auto& skill = unit.primarySkill;
  return skill && (skill->modules.empty() || skill->HasAnyModule());
}

// The previews run the before-cast traits, which only write into the preview context; the unit
// itself is changed only in its cached resolved numbers.
float PrimarySkillBattleCaster::GetPrimarySkillManaCostPreview(const CharacterBase& unit) const {
  return PrimarySkillCaster::GetPrimarySkillManaCostPreview(const_cast<CharacterBase&>(unit));
}

// Gives -1 without a template, which callers can tell from a free skill at 0. The live skill level
// is not consulted here, unlike in AskTargetResolvers.
float PrimarySkillBattleCaster::GetConfiguredPrimarySkillManaCost(const CharacterBase& unit) const {
  const auto& unitTemplate = unit.CharacterTemplate();
  if (!unitTemplate) return -1.0f;
  const SkillResolvedData data = unitTemplate->PrimarySkillConfig.Resolve();
  return std::max(data.manaCost, 0.0f);
}

// When no module accepts, the result is false with a null target and the unit's attack range, so
// requiredRange is filled in either way.
bool PrimarySkillBattleCaster::AskTargetResolvers(BattleUnitRuntime& caster,
                                                  std::shared_ptr<BattleUnitRuntime>& target,
                                                  int32_t& requiredRange) {
  target = nullptr;
  requiredRange = caster.AttackRange();
  const CharacterBase* unit = caster.Character();
  if (!unit || !unit->CharacterTemplate()) return false;
  const PrimarySkillConfig& config = unit->CharacterTemplate()->PrimarySkillConfig;
  const auto definition = config.definition.get();
  if (!definition) return false;
  // The unit's live level comes first; the configured level stands in while there is no runtime.
  const int32_t level = unit->Runtime() ? unit->Runtime()->PrimarySkillLevel() : config.level;
  const SkillResolvedData data =
      definition->ResolveLevel(level, config.useSkillLevelManaCost, config.manaCost);
  // Yields null instead of throwing when no shared pointer owns the unit, so resolvers must accept
  // a null caster.
  const auto self = caster.weak_from_this().lock();
  for (const auto& module : definition->ModuleList()) {
    // The cast gives null for an empty slot as well as for a module that resolves no targets, so
    // both are skipped.
    const auto* resolver = dynamic_cast<const ISkillBattleTargetResolver*>(module.get());
    if (!resolver) continue;
    // Fresh variables for each module keep the leftovers of one that declined out of the caller's
    // results.
    std::shared_ptr<BattleUnitRuntime> chosen;
    int32_t range = 0;
    if (!resolver->TryResolveTarget(self, data, chosen, range)) continue;
    target = chosen;
    requiredRange = std::max(range, 0);
    return true;
  }
  return false;
}

bool PrimarySkillBattleCaster::UsePrimarySkill(CharacterBase& caster,
                                               const std::shared_ptr<BattleUnitRuntime>& target) {
  // A null target is allowed and passed on as no character.
  return PrimarySkillCaster::UsePrimarySkill(caster, target ? target->Character() : nullptr);
}

float PrimarySkillBattleCaster::GetPrimarySkillCooldown(const CharacterBase& caster) const {
  return PrimarySkillCaster::GetPrimarySkillCooldown(const_cast<CharacterBase&>(caster));
}

float PrimarySkillBattleCaster::GetPrimarySkillExecutionDuration(
    const CharacterBase& caster) const {
  return PrimarySkillCaster::GetPrimarySkillExecutionDuration(caster);
}

}  // namespace game
