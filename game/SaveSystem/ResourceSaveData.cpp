/*
 * Converts one currency balance to and from JSON, with the amount kept in 64 bits.
 */
#include "game/SaveSystem/ResourceSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void ResourceSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("type", type);
  writer.Field("amount", amount);
  writer.EndObject();
}

eng::Json ResourceSaveData::ToJson() const { return savejson::ToTree(*this); }

ResourceSaveData ResourceSaveData::FromJson(const eng::Json& json) {
  // A missing amount reads as 0, and a missing type as 0 too, which is itself a type value.
  ResourceSaveData data;
  eng::JsonRead(json, "type", data.type);
  eng::JsonRead(json, "amount", data.amount);
  return data;
}

void ReadJson(const eng::Json& json, ResourceSaveData& out) {
  out = ResourceSaveData::FromJson(json);
}

}  // namespace game
