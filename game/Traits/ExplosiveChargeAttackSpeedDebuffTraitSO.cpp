/*
 * After a primary cast, hands the targets stored under ExplosiveHitTargets to a shared helper that
 * gives them a timed attack speed debuff. The skill must have filled that context entry before
 * this hook runs.
 */
#include "game/Traits/ExplosiveChargeAttackSpeedDebuffTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterStats.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void ExplosiveChargeAttackSpeedDebuffTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  // The member pointer selects the stat to change, which lets the physical resistance trait use
  // the same helper.
  TraitEffects::DebuffHitTargets(context, SkillRuntimeKeys::ExplosiveHitTargets,
                                 &CharacterStats::AttackSpeedMultiplier,
                                 attackSpeedMultiplierPenalty, traitId, "ASDown", durationSeconds);
}

void ExplosiveChargeAttackSpeedDebuffTraitSO::Read(const eng::Json& json,
                                                   eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("attackSpeedMultiplierPenalty", attackSpeedMultiplierPenalty);
  reader.Read("durationSeconds", durationSeconds);
}

}  // namespace game
