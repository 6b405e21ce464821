/*
 * Resets the primary skill cooldown of the holder's character when the kill hook runs. The target,
 * context and damage result go unread, so the caller decides which kills count.
 */
#include "game/Traits/PrimarySkillRefreshCooldownOnKillTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterBase.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Skills/PrimarySkillCaster.h"

namespace game {

void PrimarySkillRefreshCooldownOnKillTraitSO::OnKilledTarget(
    [[maybe_unused]] CharacterRuntime& runtime,
    [[maybe_unused]] const std::shared_ptr<CharacterRuntime>& targetRuntime,
    [[maybe_unused]] SkillContext& context,
    [[maybe_unused]] const DamageResult& damageResult) const {
  if (CharacterBase* unit = runtime.OwnerCharacter())
    PrimarySkillCaster::ResetPrimarySkillCooldown(*unit);
}

void PrimarySkillRefreshCooldownOnKillTraitSO::Read(const eng::Json& json,
                                                    eng::AssetReader& reader) {
  // No keys are added to the base ones, as the trait has no settings.
  CharacterTraitDefinitionSO::Read(json, reader);
}

}  // namespace game
