/*
 * Cuts the caster's remaining primary skill cooldown after a cast that healed a critical target.
 * It relies on two flags that the skill must have set in the context before this hook runs.
 */
#include "game/Traits/PrimarySkillCooldownReduceOnCriticalHealTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/PrimarySkillCaster.h"

namespace game {

void PrimarySkillCooldownReduceOnCriticalHealTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  // Both flags are needed, so a normal heal or a purely damaging cast changes nothing.
  if (!context.healedPrimaryTarget || !context.healedCriticalTarget) return;
  // The cooldown belongs to the owning unit, hence the null check.
  if (CharacterBase* unit = runtime.OwnerCharacter())
    PrimarySkillCaster::ReducePrimarySkillCooldownRemaining(*unit, cooldownReductionPercent);
}

void PrimarySkillCooldownReduceOnCriticalHealTraitSO::Read(const eng::Json& json,
                                                           eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("cooldownReductionPercent", cooldownReductionPercent);
}

}  // namespace game
