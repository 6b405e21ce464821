#include "game/SaveSystem/CharacterSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json CharacterSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["characterId"] = characterId;
  json["characterName"] = characterName;
  json["level"] = level;
  json["primarySkillLevel"] = primarySkillLevel;
  json["currentExperience"] = currentExperience;
  json["experienceToNextLevel"] = experienceToNextLevel;
  json["currentHealth"] = savejson::FloatValue(currentHealth, "currentHealth");
  json["currentMana"] = savejson::FloatValue(currentMana, "currentMana");
  json["isAlive"] = isAlive;
  json["recoveryState"] = recoveryState;
  json["teamSkills"] = savejson::ListToJson(teamSkills);
  json["equipments"] = savejson::ListToJson(equipments);
  return json;
}

CharacterSaveData CharacterSaveData::FromJson(const eng::Json& json) {
  CharacterSaveData data;
  eng::JsonRead(json, "characterId", data.characterId);
  eng::JsonRead(json, "characterName", data.characterName);
  eng::JsonRead(json, "level", data.level);
  eng::JsonRead(json, "primarySkillLevel", data.primarySkillLevel);
  eng::JsonRead(json, "currentExperience", data.currentExperience);
  eng::JsonRead(json, "experienceToNextLevel", data.experienceToNextLevel);
  eng::JsonRead(json, "currentHealth", data.currentHealth);
  eng::JsonRead(json, "currentMana", data.currentMana);
  eng::JsonRead(json, "isAlive", data.isAlive);
  eng::JsonRead(json, "recoveryState", data.recoveryState);
  eng::JsonRead(json, "teamSkills", data.teamSkills);
  eng::JsonRead(json, "equipments", data.equipments);
  return data;
}

void ReadJson(const eng::Json& json, CharacterSaveData& out) {
  out = CharacterSaveData::FromJson(json);
}

}  // namespace game
