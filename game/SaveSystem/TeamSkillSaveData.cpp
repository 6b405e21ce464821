#include "game/SaveSystem/TeamSkillSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json TeamSkillSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["type"] = type;
  json["value"] = savejson::FloatValue(value, "value");
  return json;
}

TeamSkillSaveData TeamSkillSaveData::FromJson(const eng::Json& json) {
  TeamSkillSaveData data;
  eng::JsonRead(json, "type", data.type);
  eng::JsonRead(json, "value", data.value);
  return data;
}

void ReadJson(const eng::Json& json, TeamSkillSaveData& out) {
  out = TeamSkillSaveData::FromJson(json);
}

}  // namespace game
