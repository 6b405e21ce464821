/*
 * Converts one affix to and from JSON, with the two enum-like fields stored as plain integers, so
 * renumbering their enums would change the meaning of existing saves.
 */
#include "game/SaveSystem/AffixSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void AffixSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("affixId", affixId);
  writer.Field("targetStat", targetStat);
  writer.Field("modType", modType);
  savejson::WriteFloat(writer, "value", value);
  writer.Field("tier", tier);
  writer.EndObject();
}

eng::Json AffixSaveData::ToJson() const { return savejson::ToTree(*this); }

AffixSaveData AffixSaveData::FromJson(const eng::Json& json) {
  // Keys absent from the file keep the defaults, for example tier 1 and value 0.
  AffixSaveData data;
  eng::JsonRead(json, "affixId", data.affixId);
  eng::JsonRead(json, "targetStat", data.targetStat);
  eng::JsonRead(json, "modType", data.modType);
  eng::JsonRead(json, "value", data.value);
  eng::JsonRead(json, "tier", data.tier);
  return data;
}

void ReadJson(const eng::Json& json, AffixSaveData& out) { out = AffixSaveData::FromJson(json); }

}  // namespace game
