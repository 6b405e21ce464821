/*
 * Decides whether a holder may have a trait, gives the hooks empty bodies and loads the fields
 * common to all traits. The class and the character restriction must both pass.
 */
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

#include "engine/core/Text.h"
#include "engine/io/Json.h"

namespace game {

bool CharacterTraitDefinitionSO::IsAvailableFor(const TraitHolder* holder) const {
  if (!holder) return false;
  const auto templateClass = holder->HolderTemplateClass();
  // A holder without a template is refused even by a trait with no restrictions.
  if (!templateClass) return false;
  if (restrictToClass && *templateClass != requiredClass) return false;
  // Empty means open to all characters, but a list holding just blank ids is not empty and matches
  // nobody.
  if (requiredCharacterIds.empty()) return true;
  const std::string& characterId = holder->HolderCharacterId();
  for (const auto& id : requiredCharacterIds) {
    // The blank test keeps a blank entry from matching a holder whose own id is blank.
    if (!eng::Text::IsBlank(id) && id == characterId) return true;
  }
  return false;
}

// Empty bodies rather than pure virtuals let a trait override just the hooks it needs.
void CharacterTraitDefinitionSO::OnApplied(CharacterRuntime&, const std::string&) const {}
void CharacterTraitDefinitionSO::OnRemoved(CharacterRuntime&, const std::string&) const {}
void CharacterTraitDefinitionSO::OnBattleStarted(CharacterRuntime&) const {}
void CharacterTraitDefinitionSO::OnBattleEnded(CharacterRuntime&) const {}
void CharacterTraitDefinitionSO::OnBeforePrimarySkillCast(CharacterRuntime&, SkillContext&) const {}
// The damage result is passed by value here, unlike in the other hooks, and an override must match
// that.
void CharacterTraitDefinitionSO::OnAfterPrimarySkillCast(CharacterRuntime&, SkillContext&,
                                                         DamageResult) const {}
void CharacterTraitDefinitionSO::OnBeforeTakeDamage(CharacterRuntime&, DamageInfo&) const {}
void CharacterTraitDefinitionSO::OnAfterTakeDamage(CharacterRuntime&, const DamageInfo&,
                                                   const DamageResult&) const {}
void CharacterTraitDefinitionSO::OnKilledTarget(CharacterRuntime&,
                                                const std::shared_ptr<CharacterRuntime>&,
                                                SkillContext&, const DamageResult&) const {}

void CharacterTraitDefinitionSO::Read(const eng::Json& json, eng::AssetReader&) {
  eng::JsonRead(json, "traitId", traitId);
  eng::JsonRead(json, "traitName", traitName);
  eng::JsonRead(json, "description", description);
  eng::JsonRead(json, "restrictToClass", restrictToClass);
  eng::JsonRead(json, "requiredClass", requiredClass);
  eng::JsonRead(json, "requiredCharacterIds", requiredCharacterIds);
}

}  // namespace game
