/*
 * Ties the asset type name to its class in the asset database.
 */
#include "game/Battle/BattleAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Battle/BattleConfigSO.h"

namespace game {

void RegisterBattleAssetTypes() {
  eng::AssetDatabase::RegisterType<BattleConfigSO>("BattleConfigSO");
}

}  // namespace game
