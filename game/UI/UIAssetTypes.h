#pragma once

namespace game {

// Registers the UI theme's asset type so that the data folder loads and checks it.
void RegisterUIAssetTypes();

}  // namespace game
