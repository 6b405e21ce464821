#pragma once

#include <cstdint>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

// One currency balance.
struct ResourceSaveData {
  int32_t type = 0;  // a ResourceType value
  int64_t amount = 0;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static ResourceSaveData FromJson(const eng::Json& json);
  bool operator==(const ResourceSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, ResourceSaveData& out);

}  // namespace game
