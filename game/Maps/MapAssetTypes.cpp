#include "game/Maps/MapAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Maps/MapActionRuleSO.h"
#include "game/Maps/MapConfigSO.h"
#include "game/Maps/MapDefinitionSO.h"

namespace game {

void RegisterMapAssetTypes() {
  eng::AssetDatabase::RegisterType<MapDefinitionSO>("MapDefinitionSO");
  eng::AssetDatabase::RegisterType<MapActionRuleSO>("MapActionRuleSO");
  eng::AssetDatabase::RegisterType<MapConfigSO>("MapConfigSO");
}

}  // namespace game
