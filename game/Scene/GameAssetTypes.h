#pragma once

namespace eng {
class AssetDatabase;
}

namespace game {

// Registers every asset type the game's data/ folder uses. Safe to call more than once.
void RegisterGameAssetTypes(eng::AssetDatabase& database);

}  // namespace game
