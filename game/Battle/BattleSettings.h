#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/io/Json.h"

namespace game {

// The tunable settings of the battle service (teams, grid, action loop, time limit, experience
// and escape), with the defaults of a new battle service. Authored in data/Battle.
struct BattleSettings {
  int32_t playerTeamSize = 4;
  int32_t enemyTeamSize = 4;
  std::string playerPoolTag = "PlayerCharacter";
  std::string enemyPoolTag = "EnemyCharacter";
  bool autoGenerateTestEnemiesWhenEmpty = true;
  int32_t testEnemySpawnCount = 3;
  eng::Vector2 gridCellSize{1.8f, 1.8f};
  int32_t playerStartColumn = 0;
  int32_t enemyStartColumn = 0;
  int32_t playerStartRow = 0;
  int32_t enemyStartRow = 0;
  int32_t gridSearchPadding = 2;
  eng::Vector3 characterHudOffset{0.0f, 1.6f, 0.0f};
  float minActionInterval = 0.1f;
  float reloadDuration = 1.5f;
  float outOfManaMeleeDamageMultiplier = 0.6f;
  std::vector<std::string> allowedManaConsumableItemIds;
  bool autoStartOnEnable = false;
  float maxBattleDuration = 180.0f;
  bool verboseLog = false;
  bool enableBattleMotion = true;
  bool grantExpOnPlayerWin = true;
  float deadMemberExpWeight = 0.75f;
  float expCatchUpBonusPerLevel = 0.08f;
  eng::Vector2 expCatchUpMultiplierRange{0.8f, 1.5f};
  float expChallengeBonusPerLevel = 0.05f;
  eng::Vector2 expChallengeMultiplierRange{1.0f, 1.4f};
  float baseEscapeChance = 0.5f;
  float escapePowerModifierLimit = 0.2f;
  float escapeFailChanceBonus = 0.2f;
  float escapeFailCooldownSeconds = 2.0f;
  float minEscapeChance = 0.1f;
  float maxEscapeChance = 0.9f;
};

// Absent keys keep the defaults; a value of the wrong type throws naming the key.
void ReadJson(const eng::Json& json, BattleSettings& settings);

}  // namespace game
