/*
 * Lengthens the explosion cross by adding whole steps to an integer in the cast's SkillContext
 * before the primary skill is cast.
 */
#include "game/Traits/ExplosiveChargeCrossRangeTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void ExplosiveChargeCrossRangeTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // A negative bonus is raised to 0, so this trait cannot shorten the cross.
  TraitEffects::AddInt(context, SkillRuntimeKeys::ExplosiveCrossRangeBonus,
                       std::max(crossRangeBonus, int32_t{0}));
}

void ExplosiveChargeCrossRangeTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("crossRangeBonus", crossRangeBonus);
}

}  // namespace game
