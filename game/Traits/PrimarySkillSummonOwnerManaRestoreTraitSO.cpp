/*
 * Adds to the mana a summon's owner regains per hit, as a total in the SkillContext set before the
 * cast.
 */
#include "game/Traits/PrimarySkillSummonOwnerManaRestoreTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void PrimarySkillSummonOwnerManaRestoreTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // Zero, negative and NaN values are dropped, so this trait can never lower the total that others
  // have built.
  if (!(manaRestoreOnHit > 0.0f)) return;
  TraitEffects::AddFloat(context, SkillRuntimeKeys::SummonOwnerManaRestoreOnHit, manaRestoreOnHit);
}

void PrimarySkillSummonOwnerManaRestoreTraitSO::Read(const eng::Json& json,
                                                     eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("manaRestoreOnHit", manaRestoreOnHit);
}

}  // namespace game
