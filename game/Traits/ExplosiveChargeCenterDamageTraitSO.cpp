/*
 * Strengthens the centre of an explosion by adding to a float in the cast's SkillContext from the
 * before-cast hook, where the skill can pick it up.
 */
#include "game/Traits/ExplosiveChargeCenterDamageTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void ExplosiveChargeCenterDamageTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // A negative bonus is raised to 0, so this trait cannot weaken the centre.
  TraitEffects::AddFloat(context, SkillRuntimeKeys::ExplosiveCenterDamageAdd,
                         std::max(centerDamageMultiplierAdd, 0.0f));
}

void ExplosiveChargeCenterDamageTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("centerDamageMultiplierAdd", centerDamageMultiplierAdd);
}

}  // namespace game
