#include "game/SaveSystem/AffixSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json AffixSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["affixId"] = affixId;
  json["targetStat"] = targetStat;
  json["modType"] = modType;
  json["value"] = savejson::FloatValue(value, "value");
  json["tier"] = tier;
  return json;
}

AffixSaveData AffixSaveData::FromJson(const eng::Json& json) {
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
