/*
 * Ties the item, database, rarity and affix classes to the type names the asset database knows
 * them by, in one function with no state of its own.
 */
#include "game/Inventory/InventoryAssetTypes.h"

#include "engine/io/AssetDatabase.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/BuildingMaterialItemData.h"
#include "game/Inventory/ConsumableItemData.h"
#include "game/Inventory/ItemDatabaseSO.h"
#include "game/Inventory/MaterialItemData.h"
#include "game/Inventory/RarityConfig.h"
#include "game/Items/ItemData.h"

namespace game {

void RegisterInventoryAssetTypes() {
  using eng::AssetDatabase;
  // The string matches the class name in each of these calls. ConsumableItemData derives from
  // ItemData yet has its own entry beside it, so a base class entry does not stand in for a
  // derived one.
  AssetDatabase::RegisterType<ItemData>("ItemData");
  AssetDatabase::RegisterType<EquipmentData>("EquipmentData");
  AssetDatabase::RegisterType<ConsumableItemData>("ConsumableItemData");
  AssetDatabase::RegisterType<MaterialItemData>("MaterialItemData");
  AssetDatabase::RegisterType<BuildingMaterialItemData>("BuildingMaterialItemData");
  AssetDatabase::RegisterType<UpgradeStoneData>("UpgradeStoneData");
  AssetDatabase::RegisterType<ItemDatabaseSO>("ItemDatabaseSO");
  AssetDatabase::RegisterType<RarityConfig>("RarityConfig");
  AssetDatabase::RegisterType<AffixPoolSO>("AffixPoolSO");
}

}  // namespace game
