#pragma once

#include <vector>

#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"
#include "game/SaveSystem/InventoryPageSaveData.h"

namespace game {

// The carried bag and the warehouse pages of each item type.
struct InventorySaveData {
  InventoryPageSaveData bag;
  std::vector<InventoryPageSaveData> consumablePages;
  std::vector<InventoryPageSaveData> equipmentPages;
  std::vector<InventoryPageSaveData> materialPages;
  std::vector<InventoryPageSaveData> buildingMaterialPages;
  std::vector<InventoryPageSaveData> questItemPages;
  std::vector<InventoryPageSaveData> miscellaneousPages;

  // The record as compact JSON, keys in declaration order; ToJson gives the same as a tree.
  void WriteJson(eng::JsonWriter& writer) const;
  eng::Json ToJson() const;
  static InventorySaveData FromJson(const eng::Json& json);
  bool operator==(const InventorySaveData&) const = default;
};

// Lets eng::JsonRead read the record, and lists of it, with the key path in errors.
void ReadJson(const eng::Json& json, InventorySaveData& out);

}  // namespace game
