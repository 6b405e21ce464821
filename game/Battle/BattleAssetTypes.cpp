#include "game/Battle/BattleAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Battle/BattleConfigSO.h"
#include "game/Battle/EnemyDatabaseConfigSO.h"

namespace game {

void RegisterBattleAssetTypes() {
  eng::AssetDatabase::RegisterType<BattleConfigSO>("BattleConfigSO");
  eng::AssetDatabase::RegisterType<EnemyDatabaseConfigSO>("EnemyDatabaseConfigSO");
}

}  // namespace game
