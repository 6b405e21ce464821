/*
 * Ties four character asset classes to the type names the asset database knows them by; each
 * string repeats its class name, so renaming a class leaves its registered name unchanged until
 * the string is edited too.
 */
#include "game/Characters/CharacterAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Characters/CharacterStatTemplateSO.h"
#include "game/Characters/EnemyDatabaseConfigSO.h"
#include "game/Characters/ExperienceCurveSO.h"
#include "game/Characters/PlayerManagerConfigSO.h"

namespace game {

void RegisterCharacterAssetTypes() {
  eng::AssetDatabase::RegisterType<CharacterStatTemplateSO>("CharacterStatTemplateSO");
  eng::AssetDatabase::RegisterType<EnemyDatabaseConfigSO>("EnemyDatabaseConfigSO");
  eng::AssetDatabase::RegisterType<ExperienceCurveSO>("ExperienceCurveSO");
  eng::AssetDatabase::RegisterType<PlayerManagerConfigSO>("PlayerManagerConfigSO");
}

}  // namespace game
