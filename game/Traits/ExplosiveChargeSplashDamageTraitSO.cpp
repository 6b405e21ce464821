/*
 * Strengthens the explosion outside its centre by adding to a float in the cast's SkillContext.
 * The centre bonus uses a separate key, so the two are tuned apart.
 */
#include "game/Traits/ExplosiveChargeSplashDamageTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void ExplosiveChargeSplashDamageTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // A negative bonus is raised to 0, so this trait cannot weaken the splash.
  TraitEffects::AddFloat(context, SkillRuntimeKeys::ExplosiveSplashDamageAdd,
                         std::max(splashDamageMultiplierAdd, 0.0f));
}

void ExplosiveChargeSplashDamageTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("splashDamageMultiplierAdd", splashDamageMultiplierAdd);
}

}  // namespace game
