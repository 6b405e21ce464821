#pragma once

namespace game {

// Registers the item definition, database, rarity and affix pool asset types.
void RegisterInventoryAssetTypes();

}  // namespace game
