/*
 * Registers the black market settings class with the asset database under its own class name.
 */
#include "game/BlackMarket/BlackMarketAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/BlackMarket/BlackMarketConfigSO.h"

namespace game {

void RegisterBlackMarketAssetTypes() {
  eng::AssetDatabase::RegisterType<BlackMarketConfigSO>("BlackMarketConfigSO");
}

}  // namespace game
