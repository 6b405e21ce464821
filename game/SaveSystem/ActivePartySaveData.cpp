/*
 * Converts the active party record to and from JSON; the key strings must match between WriteJson
 * and FromJson for a value to survive a round trip.
 */
#include "game/SaveSystem/ActivePartySaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void ActivePartySaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("activePartySize", activePartySize);
  writer.Field("activePartyCharacterIds", activePartyCharacterIds);
  writer.EndObject();
}

eng::Json ActivePartySaveData::ToJson() const { return savejson::ToTree(*this); }

ActivePartySaveData ActivePartySaveData::FromJson(const eng::Json& json) {
  // Starts from the header's defaults, so a file without "activePartySize" yields 4.
  ActivePartySaveData data;
  eng::JsonRead(json, "activePartySize", data.activePartySize);
  eng::JsonRead(json, "activePartyCharacterIds", data.activePartyCharacterIds);
  return data;
}

void ReadJson(const eng::Json& json, ActivePartySaveData& out) {
  out = ActivePartySaveData::FromJson(json);
}

}  // namespace game
