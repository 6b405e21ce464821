#include "game/SaveSystem/ResourceSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json ResourceSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["type"] = type;
  json["amount"] = amount;
  return json;
}

ResourceSaveData ResourceSaveData::FromJson(const eng::Json& json) {
  ResourceSaveData data;
  eng::JsonRead(json, "type", data.type);
  eng::JsonRead(json, "amount", data.amount);
  return data;
}

void ReadJson(const eng::Json& json, ResourceSaveData& out) {
  out = ResourceSaveData::FromJson(json);
}

}  // namespace game
