/*
 * Adds resistance bonuses for summons to running totals in the SkillContext before the cast. It
 * touches no character's stats itself.
 */
#include "game/Traits/PrimarySkillSummonEntryResistTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillSummonEntryResistTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // Bonuses from several traits add up, so 20 and 20 store 40. Zero leaves the key unwritten,
  // while a negative value lowers the total.
  if (physicalResistBonus != 0.0f)
    TraitEffects::AddFloat(context, SkillRuntimeKeys::SummonPhysicalResistBonus,
                           physicalResistBonus);
  if (magicResistBonus != 0.0f)
    TraitEffects::AddFloat(context, SkillRuntimeKeys::SummonMagicResistBonus, magicResistBonus);
}

void PrimarySkillSummonEntryResistTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("physicalResistBonus", physicalResistBonus);
  reader.Read("magicResistBonus", magicResistBonus);
}

}  // namespace game
