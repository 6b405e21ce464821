#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

struct ActivePartySaveData {
  int32_t activePartySize = 4;
  std::vector<std::string> activePartyCharacterIds;  // in slot order

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static ActivePartySaveData FromJson(const eng::Json& json);
  bool operator==(const ActivePartySaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, ActivePartySaveData& out);

}  // namespace game
