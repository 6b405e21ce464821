/*
 * Converts one grid page to and from JSON, storing its size beside its items so that the page can
 * be rebuilt from the record.
 */
#include "game/SaveSystem/InventoryPageSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void InventoryPageSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("width", width);
  writer.Field("height", height);
  writer.Field("items", items);
  writer.EndObject();
}

eng::Json InventoryPageSaveData::ToJson() const { return savejson::ToTree(*this); }

InventoryPageSaveData InventoryPageSaveData::FromJson(const eng::Json& json) {
  // A page without size keys reads as 1 by 1, and one without "items" as empty.
  InventoryPageSaveData data;
  eng::JsonRead(json, "width", data.width);
  eng::JsonRead(json, "height", data.height);
  eng::JsonRead(json, "items", data.items);
  return data;
}

void ReadJson(const eng::Json& json, InventoryPageSaveData& out) {
  out = InventoryPageSaveData::FromJson(json);
}

}  // namespace game
