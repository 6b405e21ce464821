#include "game/SaveSystem/BuildingSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json BuildingSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["buildingId"] = buildingId;
  json["currentLevel"] = currentLevel;
  json["isUnlocked"] = isUnlocked;
  return json;
}

BuildingSaveData BuildingSaveData::FromJson(const eng::Json& json) {
  BuildingSaveData data;
  eng::JsonRead(json, "buildingId", data.buildingId);
  eng::JsonRead(json, "currentLevel", data.currentLevel);
  eng::JsonRead(json, "isUnlocked", data.isUnlocked);
  return data;
}

void ReadJson(const eng::Json& json, BuildingSaveData& out) {
  out = BuildingSaveData::FromJson(json);
}

}  // namespace game
