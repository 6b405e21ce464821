/*
 * Overrides the holder's primary skill target policy from the moment the trait is applied until it
 * is removed.
 */
#include "game/Traits/PrimarySkillTargetPolicyTraitSO.h"

#include "engine/io/AssetReader.h"
#include "game/Characters/CharacterRuntime.h"

namespace game {

void PrimarySkillTargetPolicyTraitSO::OnApplied(
    [[maybe_unused]] CharacterRuntime& runtime,
    [[maybe_unused]] const std::string& sourceKey) const {
  runtime.SetPrimarySkillTargetPolicyOverride(sourceKey, targetPolicy);
}

void PrimarySkillTargetPolicyTraitSO::OnRemoved(
    [[maybe_unused]] CharacterRuntime& runtime,
    [[maybe_unused]] const std::string& sourceKey) const {
  // The key must be the one given to OnApplied, since it is what tells this override from those of
  // other sources.
  runtime.ClearPrimarySkillTargetPolicyOverride(sourceKey);
}

void PrimarySkillTargetPolicyTraitSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  CharacterTraitDefinitionSO::Read(json, reader);
  reader.Read("targetPolicy", targetPolicy);
}

}  // namespace game
