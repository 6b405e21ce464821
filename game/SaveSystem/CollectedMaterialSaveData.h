#pragma once

#include <cstdint>
#include <string>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

// One collected building material, as the collection service records it.
struct CollectedMaterialSaveData {
  std::string itemId;
  int32_t level = 1;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static CollectedMaterialSaveData FromJson(const eng::Json& json);
  bool operator==(const CollectedMaterialSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, CollectedMaterialSaveData& out);

}  // namespace game
