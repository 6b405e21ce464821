/*
 * Converts the progress record, two 32-bit integers and a flag, to and from JSON under matching
 * keys.
 */
#include "game/SaveSystem/GameProgressSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void GameProgressSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("bestExtractedBagValue", bestExtractedBagValue);
  writer.Field("blackMarketMapEntriesSinceAutoRefresh", blackMarketMapEntriesSinceAutoRefresh);
  writer.Field("blackMarketHasUnviewedAutoRefresh", blackMarketHasUnviewedAutoRefresh);
  writer.EndObject();
}

eng::Json GameProgressSaveData::ToJson() const { return savejson::ToTree(*this); }

GameProgressSaveData GameProgressSaveData::FromJson(const eng::Json& json) {
  // A file without these keys reads as fresh progress: both integers 0 and the flag false.
  GameProgressSaveData data;
  eng::JsonRead(json, "bestExtractedBagValue", data.bestExtractedBagValue);
  eng::JsonRead(json, "blackMarketMapEntriesSinceAutoRefresh",
                data.blackMarketMapEntriesSinceAutoRefresh);
  eng::JsonRead(json, "blackMarketHasUnviewedAutoRefresh", data.blackMarketHasUnviewedAutoRefresh);
  return data;
}

void ReadJson(const eng::Json& json, GameProgressSaveData& out) {
  // Replaces the whole record, so no value that `out` held before is mixed with the loaded ones.
  out = GameProgressSaveData::FromJson(json);
}

}  // namespace game
