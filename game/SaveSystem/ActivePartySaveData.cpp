#include "game/SaveSystem/ActivePartySaveData.h"

namespace game {

eng::Json ActivePartySaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["activePartySize"] = activePartySize;
  json["activePartyCharacterIds"] = activePartyCharacterIds;
  return json;
}

ActivePartySaveData ActivePartySaveData::FromJson(const eng::Json& json) {
  ActivePartySaveData data;
  eng::JsonRead(json, "activePartySize", data.activePartySize);
  eng::JsonRead(json, "activePartyCharacterIds", data.activePartyCharacterIds);
  return data;
}

void ReadJson(const eng::Json& json, ActivePartySaveData& out) {
  out = ActivePartySaveData::FromJson(json);
}

}  // namespace game
