#include "game/SaveSystem/EquipmentSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json EquipmentSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["itemId"] = itemId;
  json["count"] = count;
  json["affixes"] = savejson::ListToJson(affixes);
  json["traitAffixes"] = savejson::ListToJson(traitAffixes);
  return json;
}

EquipmentSaveData EquipmentSaveData::FromJson(const eng::Json& json) {
  EquipmentSaveData data;
  eng::JsonRead(json, "itemId", data.itemId);
  eng::JsonRead(json, "count", data.count);
  eng::JsonRead(json, "affixes", data.affixes);
  eng::JsonRead(json, "traitAffixes", data.traitAffixes);
  return data;
}

void ReadJson(const eng::Json& json, EquipmentSaveData& out) {
  out = EquipmentSaveData::FromJson(json);
}

}  // namespace game
