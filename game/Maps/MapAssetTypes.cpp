/*
 * Registers the map asset classes with the asset database, each under a string equal to its class
 * name.
 */
#include "game/Maps/MapAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapDefinitionSO.h"
#include "game/Maps/MapDropTableSO.h"
#include "game/Maps/MapSelectionSO.h"
#include "game/Maps/RarityTierTableSO.h"

namespace game {

// The name is a separate literal, so renaming a class does not change the name it is registered
// under.
void RegisterMapAssetTypes() {
  eng::AssetDatabase::RegisterType<MapDefinitionSO>("MapDefinitionSO");
  eng::AssetDatabase::RegisterType<MapActionRuleSO>("MapActionRuleSO");
  eng::AssetDatabase::RegisterType<MapConfigSO>("MapConfigSO");
  eng::AssetDatabase::RegisterType<MapDropTableSO>("MapDropTableSO");
  eng::AssetDatabase::RegisterType<RarityTierTableSO>("RarityTierTableSO");
  eng::AssetDatabase::RegisterType<MapSelectionSO>("MapSelectionSO");
}

}  // namespace game
