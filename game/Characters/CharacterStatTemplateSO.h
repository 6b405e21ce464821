#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Characters/ExperienceCurveSO.h"
#include "game/Characters/PrimarySkillConfig.h"
#include "game/Characters/TeamSkill.h"
#include "game/Common/BattleTargetPolicy.h"
#include "game/Common/CharacterClass.h"
#include "game/Common/StatType.h"

namespace game {

class EquipmentData;
class CharacterTraitDefinitionSO;

enum class GrowthValueType : int32_t { Flat = 0, Percent = 1 };

// One level-up growth rule.
struct StatGrowthConfig {
  game::StatType StatType = game::StatType::MaxHealth;
  GrowthValueType GrowthType = GrowthValueType::Flat;
  float Value = 1.0f;
  bool UseIntegerStep = true;
};

// The authored data every character is built from: players, enemies and summons alike.
// Shared and read-only at run time.
class CharacterStatTemplateSO : public eng::Asset {
 public:
  // 基本信息
  std::string CharacterID = "新角色";
  std::string CharacterName = "新角色";
  std::string CharacterPortrait;  // sprite path under data/
  std::string Icon;               // a glyph of the colour emoji font (data key "icon")
  CharacterClass ClassId = CharacterClass::None;

  // 基础属性
  float BaseMaxHealth = 100.0f;
  float BaseMaxMana = 50.0f;
  float BaseAttack = 10.0f;
  float BaseIntelligence = 10.0f;
  float BaseAttackInterval = 1.0f;
  float BaseAttackSpeedMultiplier = 1.0f;
  float BaseSpeed = 5.0f;
  float BaseCriticalRate = 0.1f;
  float BaseCriticalDamage = 1.5f;
  float BaseLifeSteal = 0.0f;
  float BaseMagicResist = 0.0f;
  float BasePhysicalResist = 0.0f;
  float BaseDodgeRate = 0.1f;

  // 战斗空间
  int32_t BaseAttackRange = 1;
  int32_t BaseMoveRange = 1;

  // 普攻配置
  eng::AssetRef<EquipmentData> DefaultWeapon;

  // 战斗行为
  float BaseSkillCastChance = 1.0f;
  BattleTargetPolicy BaseTargetPolicy = BattleTargetPolicy::FrontlineFirst;

  // 升级成长
  float GrowthScalePer5Levels = 0.2f;
  std::vector<StatGrowthConfig> LevelUpGrowths;

  // 经验曲线
  eng::AssetRef<ExperienceCurveSO> ExperienceCurve;

  // 技能
  game::PrimarySkillConfig PrimarySkillConfig;

  // 团队技能
  std::vector<TeamSkill> TeamSkills;

  // 招募配置
  bool IsRecruitable = false;
  int32_t RecruitCostGold = 0;
  std::string RecruitRequiredBuildingId;
  int32_t RecruitRequiredBuildingLevel = 0;
  int32_t RecruitSortOrder = 0;
  std::string RecruitDescription;

  // 专属词条; empty slots are kept because positions name the trait entries
  std::vector<eng::AssetRef<CharacterTraitDefinitionSO>> CharacterTraits;

  // 敌人扩展
  game::EnemyRank EnemyRank = game::EnemyRank::Normal;
  int32_t EnemyTags = 0;  // EnemyTag flags
  float EnemySpawnWeight = 1.0f;
  int32_t EnemyRewardExp = 10;

  // The template's base value for a growth rule's stat type (0 for an unknown type).
  float GetBaseValue(game::StatType type) const;

  // The default weapon when it is present and is a weapon; null otherwise.
  std::shared_ptr<EquipmentData> CountingDefaultWeapon() const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
