/*
 * Fills the battle settings from a JSON object, one key per field. Each value is read straight
 * into the caller's struct, so what the struct held before the call is what a missing key leaves
 * behind.
 */
#include "game/Battle/BattleSettings.h"

#include "engine/io/JsonValues.h"

namespace game {

// Keys are spelled like the fields, but nothing ties them together: renaming a field leaves
// existing data readable only while its key string here stays the same, and a new field needs its
// own line or it stays at its default. The field's type selects the JsonRead overload, so changing
// a type in the struct also changes which JSON values are accepted. A throw partway through leaves
// the earlier fields already overwritten, so a caller that needs all or nothing should read into a
// temporary struct.
void ReadJson(const eng::Json& json, BattleSettings& s) {
  eng::JsonRead(json, "playerTeamSize", s.playerTeamSize);
  eng::JsonRead(json, "enemyTeamSize", s.enemyTeamSize);
  eng::JsonRead(json, "playerPoolTag", s.playerPoolTag);
  eng::JsonRead(json, "enemyPoolTag", s.enemyPoolTag);
  eng::JsonRead(json, "autoGenerateTestEnemiesWhenEmpty", s.autoGenerateTestEnemiesWhenEmpty);
  eng::JsonRead(json, "testEnemySpawnCount", s.testEnemySpawnCount);
  eng::JsonRead(json, "gridCellSize", s.gridCellSize);
  eng::JsonRead(json, "playerStartColumn", s.playerStartColumn);
  eng::JsonRead(json, "enemyStartColumn", s.enemyStartColumn);
  eng::JsonRead(json, "playerStartRow", s.playerStartRow);
  eng::JsonRead(json, "enemyStartRow", s.enemyStartRow);
  eng::JsonRead(json, "gridSearchPadding", s.gridSearchPadding);
  eng::JsonRead(json, "characterHudOffset", s.characterHudOffset);
  eng::JsonRead(json, "minActionInterval", s.minActionInterval);
  eng::JsonRead(json, "reloadDuration", s.reloadDuration);
  eng::JsonRead(json, "outOfManaMeleeDamageMultiplier", s.outOfManaMeleeDamageMultiplier);
  eng::JsonRead(json, "allowedManaConsumableItemIds", s.allowedManaConsumableItemIds);
  eng::JsonRead(json, "autoStartOnEnable", s.autoStartOnEnable);
  eng::JsonRead(json, "maxBattleDuration", s.maxBattleDuration);
  eng::JsonRead(json, "verboseLog", s.verboseLog);
  eng::JsonRead(json, "enableBattleMotion", s.enableBattleMotion);
  eng::JsonRead(json, "grantExpOnPlayerWin", s.grantExpOnPlayerWin);
  eng::JsonRead(json, "deadMemberExpWeight", s.deadMemberExpWeight);
  eng::JsonRead(json, "expCatchUpBonusPerLevel", s.expCatchUpBonusPerLevel);
  eng::JsonRead(json, "expCatchUpMultiplierRange", s.expCatchUpMultiplierRange);
  eng::JsonRead(json, "expChallengeBonusPerLevel", s.expChallengeBonusPerLevel);
  eng::JsonRead(json, "expChallengeMultiplierRange", s.expChallengeMultiplierRange);
  eng::JsonRead(json, "baseEscapeChance", s.baseEscapeChance);
  eng::JsonRead(json, "escapePowerModifierLimit", s.escapePowerModifierLimit);
  eng::JsonRead(json, "escapeFailChanceBonus", s.escapeFailChanceBonus);
  eng::JsonRead(json, "escapeFailCooldownSeconds", s.escapeFailCooldownSeconds);
  eng::JsonRead(json, "minEscapeChance", s.minEscapeChance);
  eng::JsonRead(json, "maxEscapeChance", s.maxEscapeChance);
}

}  // namespace game
