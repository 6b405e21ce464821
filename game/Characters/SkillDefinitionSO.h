/*
 * Describes a skill asset as loaded from data, together with the queries that turn it into numbers
 * for one level. Callers normally go through ResolveLevel, which merges level entry, fallback
 * values and mana cost choice, and through the upgrade queries for the next level's price.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "game/Characters/SkillLevelConfig.h"
#include "game/Characters/SkillResolvedData.h"

namespace game {

class SkillModuleSO;

// A primary skill: up to six level entries and an ordered list of behaviour modules.
class SkillDefinitionSO : public eng::Asset {
 public:
  static constexpr int32_t MaxSkillLevel = 6;
  // The braces mark placeholders by name; their spelling is part of the authored text format.
  static constexpr const char* kDefaultDescriptionTemplate =
      "{skillName}\n消耗能量{manaCost}，冷却时间{cooldown}s。\n造成相当于{attackRatioPct}攻击力与{"
      "intelligenceRatioPct}学识的效果。";

  std::string skillId = "Skill_Default";
  std::string skillName = "Skill";
  std::string descriptionTemplate = kDefaultDescriptionTemplate;
  // From here to fortifyMagicResistBonus, these values apply only while levels is empty.
  float manaCost = 0.0f;
  float windupTime = 0.5f;
  float castTime = 0.2f;
  float recoverTime = 0.5f;
  float cooldown = 5.0f;
  float baseDamage = 10.0f;
  float attackRatio = 1.0f;
  float intelligenceRatio = 0.0f;
  float summonHealthScale = 1.0f;
  float fortifyDuration = 0.0f;
  float fortifyPhysicalResistBonus = 0.0f;
  float fortifyMagicResistBonus = 0.0f;
  // Order is free, since lookups compare each entry's level.
  std::vector<SkillLevelConfig> levels;
  // Empty slots are kept in place and skipped by every reader.
  std::vector<eng::AssetRef<SkillModuleSO>> modules;

  int32_t GetMaxAvailableLevel() const;
  bool TryGetUpgradeRequirement(int32_t currentLevel, int32_t& requiredCharacterLevel,
                                int32_t& costGold) const;
  bool TryGetUpgradeCostGold(int32_t currentLevel, int32_t& costGold) const;
  // The override is the mana cost used when useLevelManaCost is false.
  SkillResolvedData ResolveLevel(int32_t requestedLevel, bool useLevelManaCost,
                                 float manualManaCostOverride) const;
  // Null when no entry has that level; the other lookup falls back to the nearest.
  const SkillLevelConfig* FindExactLevelConfig(int32_t requestedLevel) const;
  const SkillLevelConfig* FindBestLevelConfig(int32_t requestedLevel) const;

  // The present modules in list order.
  std::vector<std::shared_ptr<SkillModuleSO>> ModuleList() const;
  bool HasAnyModule() const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;
};

}  // namespace game
