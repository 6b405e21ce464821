#pragma once

#include <cstdint>
#include <string>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

// One building's state; a blank id is neither written nor read by the save service.
struct BuildingSaveData {
  std::string buildingId;
  int32_t currentLevel = 0;  // 0 = not built
  bool isUnlocked = true;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static BuildingSaveData FromJson(const eng::Json& json);
  bool operator==(const BuildingSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, BuildingSaveData& out);

}  // namespace game
