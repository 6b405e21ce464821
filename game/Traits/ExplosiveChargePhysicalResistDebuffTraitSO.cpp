/*
 * After a primary cast, hands the targets stored under ExplosiveHitTargets to a shared helper that
 * lowers their physical resistance for a time. It works on the hit list the skill leaves in the
 * context, not on damageResult.
 */
#include "game/Traits/ExplosiveChargePhysicalResistDebuffTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterStats.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void ExplosiveChargePhysicalResistDebuffTraitSO::OnAfterPrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] DamageResult damageResult) const {
  // The "PhysResDown" tag differs from the "ASDown" tag of the attack speed trait, which uses the
  // same hit list.
  TraitEffects::DebuffHitTargets(context, SkillRuntimeKeys::ExplosiveHitTargets,
                                 &CharacterStats::PhysicalResist, physicalResistPenalty, traitId,
                                 "PhysResDown", durationSeconds);
}

void ExplosiveChargePhysicalResistDebuffTraitSO::Read(const eng::Json& json,
                                                      eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("physicalResistPenalty", physicalResistPenalty);
  reader.Read("durationSeconds", durationSeconds);
}

}  // namespace game
