/*
 * Converts the bag and the six groups of warehouse pages to and from JSON. Every group has the
 * same page type, so the key alone tells them apart, and swapping two keys on one side would move
 * items to another group without a type error.
 */
#include "game/SaveSystem/InventorySaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void InventorySaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("bag", bag);
  writer.Field("consumablePages", consumablePages);
  writer.Field("equipmentPages", equipmentPages);
  writer.Field("materialPages", materialPages);
  writer.Field("buildingMaterialPages", buildingMaterialPages);
  writer.Field("questItemPages", questItemPages);
  writer.Field("miscellaneousPages", miscellaneousPages);
  writer.EndObject();
}

eng::Json InventorySaveData::ToJson() const { return savejson::ToTree(*this); }

InventorySaveData InventorySaveData::FromJson(const eng::Json& json) {
  // A missing group reads as no pages, while a missing bag reads as an empty 1 by 1 page.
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
