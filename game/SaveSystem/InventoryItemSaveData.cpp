#include "game/SaveSystem/InventoryItemSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json InventoryItemSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["itemId"] = itemId;
  json["count"] = count;
  json["rotated"] = rotated;
  json["x"] = x;
  json["y"] = y;
  json["affixes"] = savejson::ListToJson(affixes);
  json["traitAffixes"] = savejson::ListToJson(traitAffixes);
  return json;
}

InventoryItemSaveData InventoryItemSaveData::FromJson(const eng::Json& json) {
  InventoryItemSaveData data;
  eng::JsonRead(json, "itemId", data.itemId);
  eng::JsonRead(json, "count", data.count);
  eng::JsonRead(json, "rotated", data.rotated);
  eng::JsonRead(json, "x", data.x);
  eng::JsonRead(json, "y", data.y);
  eng::JsonRead(json, "affixes", data.affixes);
  eng::JsonRead(json, "traitAffixes", data.traitAffixes);
  return data;
}

void ReadJson(const eng::Json& json, InventoryItemSaveData& out) {
  out = InventoryItemSaveData::FromJson(json);
}

}  // namespace game
