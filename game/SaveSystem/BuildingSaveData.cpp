/*
 * Converts one building record to and from JSON; blank ids pass through here unchanged, because
 * nothing in these methods filters them.
 */
#include "game/SaveSystem/BuildingSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void BuildingSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("buildingId", buildingId);
  writer.Field("currentLevel", currentLevel);
  writer.Field("isUnlocked", isUnlocked);
  writer.EndObject();
}

eng::Json BuildingSaveData::ToJson() const { return savejson::ToTree(*this); }

BuildingSaveData BuildingSaveData::FromJson(const eng::Json& json) {
  // A file without "isUnlocked" reads as unlocked, since the default is true, while a missing
  // level reads as 0.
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
