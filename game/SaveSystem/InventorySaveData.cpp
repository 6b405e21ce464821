#include "game/SaveSystem/InventorySaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json InventorySaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["bag"] = bag.ToJson();
  json["consumablePages"] = savejson::ListToJson(consumablePages);
  json["equipmentPages"] = savejson::ListToJson(equipmentPages);
  json["materialPages"] = savejson::ListToJson(materialPages);
  json["buildingMaterialPages"] = savejson::ListToJson(buildingMaterialPages);
  json["questItemPages"] = savejson::ListToJson(questItemPages);
  json["miscellaneousPages"] = savejson::ListToJson(miscellaneousPages);
  return json;
}

InventorySaveData InventorySaveData::FromJson(const eng::Json& json) {
  InventorySaveData data;
  eng::JsonRead(json, "bag", data.bag);
  eng::JsonRead(json, "consumablePages", data.consumablePages);
  eng::JsonRead(json, "equipmentPages", data.equipmentPages);
  eng::JsonRead(json, "materialPages", data.materialPages);
  eng::JsonRead(json, "buildingMaterialPages", data.buildingMaterialPages);
  eng::JsonRead(json, "questItemPages", data.questItemPages);
  eng::JsonRead(json, "miscellaneousPages", data.miscellaneousPages);
  return data;
}

void ReadJson(const eng::Json& json, InventorySaveData& out) {
  out = InventorySaveData::FromJson(json);
}

}  // namespace game
