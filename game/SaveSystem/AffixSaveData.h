#pragma once

#include <cstdint>
#include <string>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

// One rolled stat affix of an item.
struct AffixSaveData {
  std::string affixId;
  int32_t targetStat = 0;  // a StatType value
  int32_t modType = 0;     // a StatModType value
  float value = 0.0f;
  int32_t tier = 1;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static AffixSaveData FromJson(const eng::Json& json);
  bool operator==(const AffixSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, AffixSaveData& out);

}  // namespace game
