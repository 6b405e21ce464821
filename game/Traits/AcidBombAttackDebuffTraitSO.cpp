/*
 * Lowers the attack of acid-hit targets after a primary skill cast by passing the trait's tuning
 * values to a shared helper. The hit targets are found through the skill context, so the trait
 * itself keeps nothing about a cast.
 */
#include "game/Traits/AcidBombAttackDebuffTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterStats.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void AcidBombAttackDebuffTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  // The pointer to member selects which stat the helper lowers.
  TraitEffects::DebuffHitTargets(context, SkillRuntimeKeys::AcidHitTargets, &CharacterStats::Attack,
                                 attackPenaltyPercent, traitId, "AttackDown", durationSeconds);
}

void AcidBombAttackDebuffTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("attackPenaltyPercent", attackPenaltyPercent);
  reader.Read("durationSeconds", durationSeconds);
}

}  // namespace game
