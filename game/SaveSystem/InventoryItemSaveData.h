#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"
#include "game/SaveSystem/AffixSaveData.h"
#include "game/SaveSystem/TraitAffixSaveData.h"

namespace game {

// One item placed in a grid page.
struct InventoryItemSaveData {
  std::string itemId;
  int32_t count = 1;
  bool rotated = false;
  int32_t x = 0;                                 // column of the top-left cell
  int32_t y = 0;                                 // row of the top-left cell
  std::vector<AffixSaveData> affixes;            // equipment only
  std::vector<TraitAffixSaveData> traitAffixes;  // equipment only

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static InventoryItemSaveData FromJson(const eng::Json& json);
  bool operator==(const InventoryItemSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, InventoryItemSaveData& out);

}  // namespace game
