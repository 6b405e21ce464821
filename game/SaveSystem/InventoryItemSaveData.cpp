/*
 * Converts one placed item to and from JSON: its id, count, grid position, rotation and affix
 * lists. The position is stored as given; no check against the page's size happens here.
 */
#include "game/SaveSystem/InventoryItemSaveData.h"

#include "game/SaveSystem/SaveJson.h"

namespace game {

void InventoryItemSaveData::WriteJson(eng::JsonWriter& writer) const {
  writer.BeginObject();
  writer.Field("itemId", itemId);
  writer.Field("count", count);
  writer.Field("rotated", rotated);
  writer.Field("x", x);
  writer.Field("y", y);
  writer.Field("affixes", affixes);
  writer.Field("traitAffixes", traitAffixes);
  writer.EndObject();
}

eng::Json InventoryItemSaveData::ToJson() const { return savejson::ToTree(*this); }

InventoryItemSaveData InventoryItemSaveData::FromJson(const eng::Json& json) {
  // Missing keys leave a single unrotated item at column 0, row 0, without affixes.
  InventoryItemSaveData data;
  eng::JsonRead(json, "itemId", data.itemId);
  eng::JsonRead(json, "count", data.count);
  eng::JsonRead(json, "rotated", data.rotated);
  eng::JsonRead(json, "x", data.x);
  eng::JsonRead(json, "y", data.y);
  eng::JsonRead(json, "affixes", data.affixes);
  eng::JsonRead(json, "traitAffixes", data.traitAffixes);
  return data;
}

void ReadJson(const eng::Json& json, InventoryItemSaveData& out) {
  // If FromJson throws, `out` is left as it was.
  out = InventoryItemSaveData::FromJson(json);
}

}  // namespace game
