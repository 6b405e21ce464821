#pragma once

#include <cstdint>
#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"
#include "game/SaveSystem/InventoryItemSaveData.h"

namespace game {

// One grid: the bag or a warehouse page.
struct InventoryPageSaveData {
  int32_t width = 1;
  int32_t height = 1;
  std::vector<InventoryItemSaveData> items;  // in the grid's order

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static InventoryPageSaveData FromJson(const eng::Json& json);
  bool operator==(const InventoryPageSaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, InventoryPageSaveData& out);

}  // namespace game
