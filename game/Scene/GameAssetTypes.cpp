/*
 * Registers the game's asset types by calling each module's own registration function, so startup
 * code needs a single call.
 */
#include "game/Scene/GameAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Audio/AudioCatalogSO.h"
#include "game/Battle/BattleAssetTypes.h"
#include "game/BlackMarket/BlackMarketAssetTypes.h"
#include "game/Buildings/BuildingAssetTypes.h"
#include "game/Characters/CharacterAssetTypes.h"
#include "game/Inventory/InventoryAssetTypes.h"
#include "game/Maps/MapAssetTypes.h"
#include "game/Skills/SkillAssetTypes.h"
#include "game/SysResources/ResourceConfigSO.h"
#include "game/Traits/TraitCatalogAssetTypes.h"
#include "game/UI/UIAssetTypes.h"

namespace game {

// Only the shared registry changes. Calling this for a second database would therefore repeat the
// same eleven registrations. A new module with asset types needs its call added here.
void RegisterGameAssetTypes(eng::AssetDatabase& database) {
  // The type registry is process-wide; the database is taken so callers state which one loads.
  (void)database;
  RegisterInventoryAssetTypes();
  RegisterResourceAssetTypes();
  RegisterCharacterAssetTypes();
  RegisterSkillAssetTypes();
  RegisterTraitCatalogAssetTypes();
  RegisterBattleAssetTypes();
  RegisterAudioAssetTypes();
  RegisterUIAssetTypes();
  RegisterBuildingAssetTypes();
  RegisterBlackMarketAssetTypes();
  RegisterMapAssetTypes();
}

}  // namespace game
