/*
 * Loads one skill level entry from its JSON object.
 */
#include "game/Characters/SkillLevelConfig.h"

namespace game {

// Values are stored without range checks. The limits are applied on use in SkillDefinitionSO,
// where a level of 0 counts as 1 and an upgrade cost of -50 as 0. The key strings are the authored
// format, so changing one disconnects existing data.
void ReadJson(const eng::Json& json, SkillLevelConfig& out) {
  eng::JsonRead(json, "level", out.level);
  eng::JsonRead(json, "requiredCharacterLevel", out.requiredCharacterLevel);
  eng::JsonRead(json, "manaCost", out.manaCost);
  eng::JsonRead(json, "upgradeCostGold", out.upgradeCostGold);
  eng::JsonRead(json, "windupTime", out.windupTime);
  eng::JsonRead(json, "castTime", out.castTime);
  eng::JsonRead(json, "recoverTime", out.recoverTime);
  eng::JsonRead(json, "cooldown", out.cooldown);
  eng::JsonRead(json, "baseDamage", out.baseDamage);
  eng::JsonRead(json, "attackRatio", out.attackRatio);
  eng::JsonRead(json, "intelligenceRatio", out.intelligenceRatio);
  eng::JsonRead(json, "summonHealthScale", out.summonHealthScale);
  eng::JsonRead(json, "fortifyDuration", out.fortifyDuration);
  eng::JsonRead(json, "fortifyPhysicalResistBonus", out.fortifyPhysicalResistBonus);
  eng::JsonRead(json, "fortifyMagicResistBonus", out.fortifyMagicResistBonus);
}

}  // namespace game
