/*
 * Adds extra acid projectiles to a primary cast by raising an integer stored in the cast's
 * SkillContext from the before-cast hook.
 */
#include "game/Traits/AcidBombProjectileCountTraitSO.h"

#include <algorithm>

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/SkillRuntimeKeys.h"
#include "game/Traits/TraitEffects.h"

namespace game {

void AcidBombProjectileCountTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // The clamp keeps a negative authored count from taking projectiles away: -2 adds 0, 1 adds 1.
  TraitEffects::AddInt(context, SkillRuntimeKeys::AcidAdditionalProjectileCount,
                       std::max(additionalProjectileCount, int32_t{0}));
}

void AcidBombProjectileCountTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("additionalProjectileCount", additionalProjectileCount);
}

}  // namespace game
