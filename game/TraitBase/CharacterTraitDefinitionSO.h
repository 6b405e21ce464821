#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "game/Common/CharacterClass.h"
#include "game/Common/DamageInfo.h"
#include "game/Common/DamageResult.h"
#include "game/TraitBase/TraitHolder.h"

namespace game {

class CharacterRuntime;
class SkillContext;

// Base of every trait asset: an availability test and hooks that do nothing by default. A trait
// asset is shared by every character that has it and keeps no per-character state; whatever it
// changes lives on the character and is tagged with the entry's source key.
class CharacterTraitDefinitionSO : public eng::Asset {
 public:
  std::string traitId = "trait_default";
  std::string traitName = "Trait";
  std::string description;
  bool restrictToClass = false;
  CharacterClass requiredClass = CharacterClass::None;
  std::vector<std::string> requiredCharacterIds;

  const std::string& TraitId() const { return traitId; }
  const std::string& TraitName() const { return traitName; }
  const std::string& Description() const { return description; }
  bool RestrictToClass() const { return restrictToClass; }
  CharacterClass RequiredClass() const { return requiredClass; }

  // A character's runtime is the holder passed in at registration.
  virtual bool IsAvailableFor(const TraitHolder* holder) const;
  virtual void OnApplied(CharacterRuntime& runtime, const std::string& sourceKey) const;
  virtual void OnRemoved(CharacterRuntime& runtime, const std::string& sourceKey) const;
  virtual void OnBattleStarted(CharacterRuntime& runtime) const;
  virtual void OnBattleEnded(CharacterRuntime& runtime) const;
  virtual void OnBeforePrimarySkillCast(CharacterRuntime& runtime, SkillContext& context) const;
  virtual void OnAfterPrimarySkillCast(CharacterRuntime& runtime, SkillContext& context,
                                       DamageResult damageResult) const;
  virtual void OnBeforeTakeDamage(CharacterRuntime& runtime, DamageInfo& damageInfo) const;
  virtual void OnAfterTakeDamage(CharacterRuntime& runtime, const DamageInfo& damageInfo,
                                 const DamageResult& damageResult) const;
  virtual void OnKilledTarget(CharacterRuntime& runtime,
                              const std::shared_ptr<CharacterRuntime>& targetRuntime,
                              SkillContext& context, const DamageResult& damageResult) const;

  // Subclasses that read more fields call this first.
  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
