/*
 * Adds a share to the summon attack or health scale in the SkillContext before the cast.
 */
#include "game/Traits/PrimarySkillSummonStatScaleTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillSummonStatScaleTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  if (scaleAddPercent == 0.0f) return;
  // Any value other than Attack falls to the health key. Shares add up, so two health traits of
  // 0.3 store 0.6; a negative share lowers the total.
  TraitEffects::AddFloat(context,
                         scaledStat == SummonScaledStat::Attack
                             ? SkillRuntimeKeys::SummonAttackScaleAdd
                             : SkillRuntimeKeys::SummonHealthScaleAdd,
                         scaleAddPercent);
}

void PrimarySkillSummonStatScaleTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("scaledStat", scaledStat);
  reader.Read("scaleAddPercent", scaleAddPercent);
}

}  // namespace game
