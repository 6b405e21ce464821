#include "game/SaveSystem/InventoryPageSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json InventoryPageSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["width"] = width;
  json["height"] = height;
  json["items"] = savejson::ListToJson(items);
  return json;
}

InventoryPageSaveData InventoryPageSaveData::FromJson(const eng::Json& json) {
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
