/*
 * Switches on diagonal reach for an explosion by setting a flag in the cast's SkillContext.
 */
#include "game/Traits/ExplosiveChargeDiagonalTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/SkillContext.h"
#include "game/Skills/SkillRuntimeKeys.h"

namespace game {

void ExplosiveChargeDiagonalTraitSO::OnBeforePrimarySkillCast(
    [[maybe_unused]] CharacterRuntime& runtime, [[maybe_unused]] SkillContext& context) const {
  // The flag is set, not counted, so a second such trait changes nothing more.
  context.SetRuntime<bool>(SkillRuntimeKeys::ExplosiveIncludeDiagonals, true);
}

void ExplosiveChargeDiagonalTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
}

}  // namespace game
