/*
 * Converts one collected material to and from JSON as an item id and a level.
 */
#include "game/SaveSystem/CollectedMaterialSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void CollectedMaterialSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("itemId", itemId);
  writer.Field("level", level);
  writer.EndObject();
}

eng::Json CollectedMaterialSaveData::ToJson() const { return savejson::ToTree(*this); }

CollectedMaterialSaveData CollectedMaterialSaveData::FromJson(const eng::Json& json) {
  // With {"itemId":"a"} the result has id "a" and level 1, because the missing level keeps its
  // default.
  CollectedMaterialSaveData data;
  eng::JsonRead(json, "itemId", data.itemId);
  eng::JsonRead(json, "level", data.level);
  return data;
}

void ReadJson(const eng::Json& json, CollectedMaterialSaveData& out) {
  out = CollectedMaterialSaveData::FromJson(json);
}

}  // namespace game
