/*
 * Holds the plain per-level values that SkillDefinitionSO searches and copies.
 */
#pragma once

#include <cstdint>

#include "engine/io/Json.h"

namespace game {

// One level entry of a skill definition.
struct SkillLevelConfig {
  int32_t level = 1;
  int32_t requiredCharacterLevel = 1;
  // Used only when the caller asks for the level's own cost.
  float manaCost = 0.0f;
  // Price of reaching this level from the one below.
  int32_t upgradeCostGold = 0;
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
};

void ReadJson(const eng::Json& json, SkillLevelConfig& out);

}  // namespace game
