#pragma once

#include <string>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

// One trait affix of an item, naming its trait definition.
struct TraitAffixSaveData {
  std::string affixId;
  std::string traitId;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static TraitAffixSaveData FromJson(const eng::Json& json);
  bool operator==(const TraitAffixSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, TraitAffixSaveData& out);

}  // namespace game
