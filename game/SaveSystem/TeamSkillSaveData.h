#pragma once

#include <cstdint>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

struct TeamSkillSaveData {
  int32_t type = 0;  // a TeamSkillType value
  float value = 0.0f;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static TeamSkillSaveData FromJson(const eng::Json& json);
  bool operator==(const TeamSkillSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, TeamSkillSaveData& out);

}  // namespace game
