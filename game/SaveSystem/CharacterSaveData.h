#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"
#include "game/SaveSystem/EquipmentSaveData.h"
#include "game/SaveSystem/TeamSkillSaveData.h"

namespace game {

// One owned character.
struct CharacterSaveData {
  std::string characterId;
  std::string characterName;  // blank means the template's name
  int32_t level = 1;
  int32_t primarySkillLevel = 0;
  int32_t currentExperience = 0;
  int32_t experienceToNextLevel = 100;
  float currentHealth = 0.0f;
  float currentMana = 0.0f;
  bool isAlive = true;
  int32_t recoveryState = 0;  // a CharacterRecoveryState value
  std::vector<TeamSkillSaveData> teamSkills;
  std::vector<EquipmentSaveData> equipments;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static CharacterSaveData FromJson(const eng::Json& json);
  bool operator==(const CharacterSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, CharacterSaveData& out);

}  // namespace game
