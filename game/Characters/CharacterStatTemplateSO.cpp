/*
 * Loads a character template from JSON and answers lookups on it. Loading has two steps: Read
 * copies the plain values and asset references out of the JSON, then Resolve processes those
 * references, so it must run second. The ReadJson overloads handle the small structs, and the
 * nested skill block gets a reader of its own.
 */
#include "game/Characters/CharacterStatTemplateSO.h"

#include "engine/io/AssetReader.h"
#include "engine/io/AssetResolver.h"
#include "engine/io/Json.h"
#include "game/Equips/EquipmentData.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Sits in the same namespace as its struct so that argument-dependent lookup can find it from
// generic reading code. The quoted keys are the data format, so renaming one means changing the
// assets too.
void ReadJson(const eng::Json& json, StatGrowthConfig& rule) {
  eng::JsonRead(json, "StatType", rule.StatType);
  eng::JsonRead(json, "GrowthType", rule.GrowthType);
  eng::JsonRead(json, "Value", rule.Value);
  eng::JsonRead(json, "UseIntegerStep", rule.UseIntegerStep);
}

void ReadJson(const eng::Json& json, TeamSkill& skill) {
  eng::JsonRead(json, "Type", skill.Type);
  eng::JsonRead(json, "Value", skill.Value);
}

// Maps a stat type to its base field, converting the two integer ranges to float. Defense and
// PhysicalResist share one field: with BasePhysicalResist at 12, both return 12. A type without a
// case yields 0, so a new stat needs its own entry here.
float CharacterStatTemplateSO::GetBaseValue(game::StatType statType) const {
  switch (statType) {
    case StatType::MaxHealth:
      return BaseMaxHealth;
    case StatType::MaxMana:
      return BaseMaxMana;
    case StatType::Attack:
      return BaseAttack;
    case StatType::Defense:
      return BasePhysicalResist;
    case StatType::AttackSpeedMultiplier:
      return BaseAttackSpeedMultiplier;
    case StatType::AttackInterval:
      return BaseAttackInterval;
    case StatType::CriticalRate:
      return BaseCriticalRate;
    case StatType::CriticalDamage:
      return BaseCriticalDamage;
    case StatType::LifeSteal:
      return BaseLifeSteal;
    case StatType::MagicResist:
      return BaseMagicResist;
    case StatType::PhysicalResist:
      return BasePhysicalResist;
    case StatType::DodgeRate:
      return BaseDodgeRate;
    case StatType::Intelligence:
      return BaseIntelligence;
    case StatType::AttackRange:
      return static_cast<float>(BaseAttackRange);
    case StatType::MoveRange:
      return static_cast<float>(BaseMoveRange);
  }
  return 0.0f;
}

// Returns null both when there is no default weapon and when the referenced item's subtype is not
// Weapon, so callers need a single null check.
std::shared_ptr<EquipmentData> CharacterStatTemplateSO::CountingDefaultWeapon() const {
  auto weapon = DefaultWeapon.get();
  if (!weapon || weapon->itemSubType != ItemSubType::Weapon) return nullptr;
  return weapon;
}

void CharacterStatTemplateSO::Read(const eng::Json& json, eng::AssetReader& reader) {
  reader.Read("CharacterID", CharacterID);
  reader.Read("CharacterName", CharacterName);
  reader.Read("CharacterPortrait", CharacterPortrait);
  // This key starts in lower case, unlike its neighbours, and has to stay as the data spells it.
  reader.Read("icon", Icon);
  reader.Read("ClassId", ClassId);

  reader.Read("BaseMaxHealth", BaseMaxHealth);
  reader.Read("BaseMaxMana", BaseMaxMana);
  reader.Read("BaseAttack", BaseAttack);
  reader.Read("BaseIntelligence", BaseIntelligence);
  reader.Read("BaseAttackInterval", BaseAttackInterval);
  reader.Read("BaseAttackSpeedMultiplier", BaseAttackSpeedMultiplier);
  reader.Read("BaseSpeed", BaseSpeed);
  reader.Read("BaseCriticalRate", BaseCriticalRate);
  reader.Read("BaseCriticalDamage", BaseCriticalDamage);
  reader.Read("BaseLifeSteal", BaseLifeSteal);
  reader.Read("BaseMagicResist", BaseMagicResist);
  reader.Read("BasePhysicalResist", BasePhysicalResist);
  reader.Read("BaseDodgeRate", BaseDodgeRate);

  // The lower bounds differ on purpose of use: attack range starts at 1, while a move range of 0
  // is a valid, stationary character.
  reader.ReadAtLeast("BaseAttackRange", BaseAttackRange, 1);
  reader.ReadAtLeast("BaseMoveRange", BaseMoveRange, 0);

  reader.Read("DefaultWeapon", DefaultWeapon);

  // The cast chance is a fraction, kept between 0 and 1.
  reader.ReadClamped("BaseSkillCastChance", BaseSkillCastChance, 0.0f, 1.0f);
  reader.Read("BaseTargetPolicy", BaseTargetPolicy);

  reader.Read("GrowthScalePer5Levels", GrowthScalePer5Levels);
  reader.Read("LevelUpGrowths", LevelUpGrowths);

  reader.Read("ExperienceCurve", ExperienceCurve);

  // An absent key skips the whole block, and PrimarySkillConfig keeps the values it already had. A
  // key that is present must hold an object.
  if (const eng::Json* it = eng::JsonFind(json, "PrimarySkillConfig")) {
    if (!it->is_object()) reader.Fail("PrimarySkillConfig", "expected an object");
    // Builds the dotted path handed to the nested reader. The empty case avoids a leading dot: at
    // top level the path is "PrimarySkillConfig", while under "A" it is "A.PrimarySkillConfig".
    const std::string location = reader.Location().empty()
                                     ? "PrimarySkillConfig"
                                     : reader.Location() + ".PrimarySkillConfig";
    // A second reader is needed because these keys are looked up inside the nested object, not in
    // the template's own. It keeps the same file name.
    eng::AssetReader skill(*it, reader.File(), location);
    try {
      skill.Read("definition", PrimarySkillConfig.definition);
      skill.ReadAtLeast("manaCost", PrimarySkillConfig.manaCost, 0.0f);
      skill.ReadAtLeast("level", PrimarySkillConfig.level, 0);
      skill.Read("useSkillLevelManaCost", PrimarySkillConfig.useSkillLevelManaCost);
    } catch (const eng::JsonError& e) {
      // Rethrows with the outer key attached, so a failure on a field such as manaCost can be
      // traced to this block. Exceptions of other types pass through unchanged.
      throw e.WithParent("PrimarySkillConfig");
    }
  }

  reader.Read("TeamSkills", TeamSkills);

  reader.Read("IsRecruitable", IsRecruitable);
  reader.ReadAtLeast("RecruitCostGold", RecruitCostGold, 0);
  reader.Read("RecruitRequiredBuildingId", RecruitRequiredBuildingId);
  reader.ReadAtLeast("RecruitRequiredBuildingLevel", RecruitRequiredBuildingLevel, 0);
  reader.Read("RecruitSortOrder", RecruitSortOrder);
  reader.Read("RecruitDescription", RecruitDescription);

  reader.Read("CharacterTraits", CharacterTraits);

  reader.Read("EnemyRank", EnemyRank);
  reader.Read("EnemyTags", EnemyTags);
  // A weight or reward of 0 is within bounds; both limits only concern negative numbers.
  reader.ReadAtLeast("EnemySpawnWeight", EnemySpawnWeight, 0.0f);
  reader.ReadAtLeast("EnemyRewardExp", EnemyRewardExp, 0);
}

// Works on what Read stored, passing the field name along with each reference. The skill
// definition goes through a helper that takes the whole config, since the reference is nested in
// it.
void CharacterStatTemplateSO::Resolve(eng::AssetResolver& resolver) {
  resolver.Resolve(DefaultWeapon, "DefaultWeapon");
  resolver.Resolve(ExperienceCurve, "ExperienceCurve");
  ResolvePrimarySkillDefinition(PrimarySkillConfig, resolver);
  resolver.Resolve(CharacterTraits, "CharacterTraits");
}

}  // namespace game
