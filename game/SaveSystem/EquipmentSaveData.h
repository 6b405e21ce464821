#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"
#include "game/SaveSystem/AffixSaveData.h"
#include "game/SaveSystem/TraitAffixSaveData.h"

namespace game {

// An item equipped on a character.
struct EquipmentSaveData {
  std::string itemId;
  int32_t count = 1;
  std::vector<AffixSaveData> affixes;
  std::vector<TraitAffixSaveData> traitAffixes;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static EquipmentSaveData FromJson(const eng::Json& json);
  bool operator==(const EquipmentSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, EquipmentSaveData& out);

}  // namespace game
