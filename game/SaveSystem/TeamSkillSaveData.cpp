/*
 * Saves one team skill entry as a JSON object and restores it.
 */
#include "game/SaveSystem/TeamSkillSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void TeamSkillSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("type", type);
  // For 0.1f the search finds 1 / 10^1 and writes 0.1; NaN or infinity becomes 0, so it does not
  // survive a round trip.
  savejson::WriteFloat(writer, "value", value);
  writer.EndObject();
}

eng::Json TeamSkillSaveData::ToJson() const { return savejson::ToTree(*this); }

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
