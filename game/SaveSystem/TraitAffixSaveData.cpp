#include "game/SaveSystem/TraitAffixSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

eng::Json TraitAffixSaveData::ToJson() const {
  eng::Json json = eng::Json::object();
  json["affixId"] = affixId;
  json["traitId"] = traitId;
  return json;
}

TraitAffixSaveData TraitAffixSaveData::FromJson(const eng::Json& json) {
  TraitAffixSaveData data;
  eng::JsonRead(json, "affixId", data.affixId);
  eng::JsonRead(json, "traitId", data.traitId);
  return data;
}

void ReadJson(const eng::Json& json, TraitAffixSaveData& out) {
  out = TraitAffixSaveData::FromJson(json);
}

}  // namespace game
