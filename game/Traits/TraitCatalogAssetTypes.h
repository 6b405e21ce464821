#pragma once

namespace game {

// Registers the asset types of every catalog trait. Safe to call more than once.
void RegisterTraitCatalogAssetTypes();

}  // namespace game
