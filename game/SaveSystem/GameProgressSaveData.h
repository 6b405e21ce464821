#pragma once

#include <cstdint>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace game {

struct GameProgressSaveData {
  int32_t bestExtractedBagValue = 0;
  int32_t blackMarketMapEntriesSinceAutoRefresh = 0;
  bool blackMarketHasUnviewedAutoRefresh = false;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static GameProgressSaveData FromJson(const eng::Json& json);
  bool operator==(const GameProgressSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, GameProgressSaveData& out);

}  // namespace game
