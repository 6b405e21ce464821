#pragma once

namespace game {

// Registers the black market's asset types with the asset database.
void RegisterBlackMarketAssetTypes();

}  // namespace game
