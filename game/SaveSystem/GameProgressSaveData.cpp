#include "game/SaveSystem/GameProgressSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json GameProgressSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["bestExtractedBagValue"] = bestExtractedBagValue;
  json["blackMarketMapEntriesSinceAutoRefresh"] = blackMarketMapEntriesSinceAutoRefresh;
  json["blackMarketHasUnviewedAutoRefresh"] = blackMarketHasUnviewedAutoRefresh;
  return json;
}

GameProgressSaveData GameProgressSaveData::FromJson(const eng::Json& json) {
  GameProgressSaveData data;
  eng::JsonRead(json, "bestExtractedBagValue", data.bestExtractedBagValue);
  eng::JsonRead(json, "blackMarketMapEntriesSinceAutoRefresh",
                data.blackMarketMapEntriesSinceAutoRefresh);
  eng::JsonRead(json, "blackMarketHasUnviewedAutoRefresh", data.blackMarketHasUnviewedAutoRefresh);
  return data;
}

void ReadJson(const eng::Json& json, GameProgressSaveData& out) {
  out = GameProgressSaveData::FromJson(json);
}

}  // namespace game
