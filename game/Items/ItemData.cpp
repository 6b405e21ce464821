/*
 * Fills an item definition from JSON and refuses a footprint with a side below one cell. Once the
 * fields are in, an empty item id or name is replaced by the asset's own id.
 */
#include "game/Items/ItemData.h"

#include <string>

namespace game {

void ItemData::Read(const eng::Json& json, eng::AssetReader& reader) {
  (void)reader;
  eng::JsonRead(json, "itemID", itemID);
  eng::JsonRead(json, "itemNameKey", itemNameKey);
  eng::JsonRead(json, "descriptionKey", descriptionKey);
  eng::JsonRead(json, "itemType", itemType);
  eng::JsonRead(json, "itemSubType", itemSubType);
  eng::JsonRead(json, "rarity", rarity);
  eng::JsonRead(json, "price", price);
  eng::JsonRead(json, "requiresBuildingUnlock", requiresBuildingUnlock);
  eng::JsonRead(json, "unlockBuildingId", unlockBuildingId);
  eng::JsonRead(json, "unlockBuildingLevel", unlockBuildingLevel);
  eng::JsonRead(json, "width", width);
  eng::JsonRead(json, "height", height);
  eng::JsonRead(json, "itemIcon", itemIcon);
  eng::JsonRead(json, "icon", icon);
  eng::JsonRead(json, "name", name);
  // An item without a footprint would take no cell and could be placed without end.
  if (width < 1) throw eng::JsonError("width", "must be at least 1, got " + std::to_string(width));
  if (height < 1)
    throw eng::JsonError("height", "must be at least 1, got " + std::to_string(height));
  // Runs after the reads so that an authored value wins. It needs id to be set before Read is
  // called, or both fields would stay empty.
  if (itemID.empty()) itemID = id;
  if (name.empty()) name = id;
}

}  // namespace game
