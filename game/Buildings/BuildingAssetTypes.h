#pragma once

namespace game {

// Registers the building asset types with the asset database.
void RegisterBuildingAssetTypes();

}  // namespace game
