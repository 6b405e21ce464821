/*
 * Saves an affix id and trait id pair as a JSON object and restores it, using the same two keys
 * both ways.
 */
#include "game/SaveSystem/TraitAffixSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void TraitAffixSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("affixId", affixId);
  writer.Field("traitId", traitId);
  writer.EndObject();
}

eng::Json TraitAffixSaveData::ToJson() const { return savejson::ToTree(*this); }

TraitAffixSaveData TraitAffixSaveData::FromJson(const eng::Json& json) {
  TraitAffixSaveData data;
  eng::JsonRead(json, "affixId", data.affixId);
  eng::JsonRead(json, "traitId", data.traitId);
  return data;
}

void ReadJson(const eng::Json& json, TraitAffixSaveData& out) {
  // FromJson finishes before the assignment, so if it throws, out keeps its old value.
  out = TraitAffixSaveData::FromJson(json);
}

}  // namespace game
