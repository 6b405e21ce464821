/*
 * Registers the building definition and the building catalog with the asset database, each under
 * its own class name, so both kinds of asset are known to it.
 */
#include "game/Buildings/BuildingAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Buildings/BuildingCatalogSO.h"
#include "game/Buildings/BuildingDefinitionSO.h"

namespace game {

void RegisterBuildingAssetTypes() {
  eng::AssetDatabase::RegisterType<BuildingDefinitionSO>("BuildingDefinitionSO");
  eng::AssetDatabase::RegisterType<BuildingCatalogSO>("BuildingCatalogSO");
}

}  // namespace game
