#include "game/SaveSystem/CollectedMaterialSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json CollectedMaterialSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["itemId"] = itemId;
  json["level"] = level;
  return json;
}

CollectedMaterialSaveData CollectedMaterialSaveData::FromJson(const eng::Json& json) {
  CollectedMaterialSaveData data;
  eng::JsonRead(json, "itemId", data.itemId);
  eng::JsonRead(json, "level", data.level);
  return data;
}

void ReadJson(const eng::Json& json, CollectedMaterialSaveData& out) {
  out = CollectedMaterialSaveData::FromJson(json);
}

}  // namespace game
