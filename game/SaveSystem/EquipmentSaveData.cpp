/*
 * Converts one equipped item to and from JSON, delegating both affix lists to their element types'
 * own conversions.
 */
#include "game/SaveSystem/EquipmentSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void EquipmentSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("itemId", itemId);
  writer.Field("count", count);
  writer.Field("affixes", affixes);
  writer.Field("traitAffixes", traitAffixes);
  writer.EndObject();
}

eng::Json EquipmentSaveData::ToJson() const { return savejson::ToTree(*this); }

EquipmentSaveData EquipmentSaveData::FromJson(const eng::Json& json) {
  // An entry that lacks the affix lists reads as an item without affixes, and one that lacks
  // "count" reads as 1.
  EquipmentSaveData data;
  eng::JsonRead(json, "itemId", data.itemId);
  eng::JsonRead(json, "count", data.count);
  eng::JsonRead(json, "affixes", data.affixes);
  eng::JsonRead(json, "traitAffixes", data.traitAffixes);
  return data;
}

void ReadJson(const eng::Json& json, EquipmentSaveData& out) {
  out = EquipmentSaveData::FromJson(json);
}

}  // namespace game
