/*
 * Converts one character to and from JSON, including the nested team skill and equipment lists.
 * Each list element is handled by its own record type, so a change to the equipment format belongs
 * in EquipmentSaveData and reaches characters through it. The key strings in WriteJson and
 * FromJson must stay in step.
 */
#include "game/SaveSystem/CharacterSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void CharacterSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("characterId", characterId);
  writer.Field("characterName", characterName);
  writer.Field("level", level);
  writer.Field("primarySkillLevel", primarySkillLevel);
  writer.Field("currentExperience", currentExperience);
  writer.Field("experienceToNextLevel", experienceToNextLevel);
  savejson::WriteFloat(writer, "currentHealth", currentHealth);
  savejson::WriteFloat(writer, "currentMana", currentMana);
  writer.Field("isAlive", isAlive);
  writer.Field("recoveryState", recoveryState);
  writer.Field("teamSkills", teamSkills);
  writer.Field("equipments", equipments);
  writer.EndObject();
}

eng::Json CharacterSaveData::ToJson() const { return savejson::ToTree(*this); }

CharacterSaveData CharacterSaveData::FromJson(const eng::Json& json) {
  // Missing keys keep the defaults: level 1, 100 experience to the next level and alive, but 0
  // health.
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
  // The assignment runs only once FromJson has returned, so `out` keeps its old contents if
  // reading throws.
  out = CharacterSaveData::FromJson(json);
}

}  // namespace game
