/*
 * Keeps the list of collected materials and turns it into summed bonuses. Each change to the list
 * ends in RebuildSnapshot, which resolves the ids through the inventory, adds up their effects,
 * writes the player bonuses as stat modifiers and then raises the change event. Other bonuses are
 * not pushed anywhere but are read from the snapshot on demand. The list holds the order, while an
 * id-to-position index beside it answers lookups, so both must change together.
 */
#include "game/Inventory/CollectionBuffService.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipmentData.h"
#include "game/Inventory/InventoryManager.h"

namespace game {

void CollectionBuffService::Awake() {
  // An instance that fails the claim stops here, so it neither rebuilds nor touches the players'
  // modifiers.
  if (!ClaimOrDestroySelf(false)) return;
  CleanRecords();
  RebuildSnapshot();
}

void CollectionBuffService::Start() {
  // Scene order decides who wakes first; collected records must not count for nothing because
  // the inventory service (which resolves their ids) woke later.
  if (Instance() == this && rebuiltWithoutInventory_ && InventoryManager::Instance()) {
    // Runs the full rebuild again, so the modifiers are replaced and listeners hear a second
    // change event with the resolved bonuses.
    RebuildSnapshot();
  }
}

void CollectionBuffService::OnDestroy() { ReleaseIfInstance(); }

// Brings the list to the state the other methods count on: no blank ids, no duplicates, and an
// index that matches the positions. It must run after the list is filled from outside, before
// IsCollected is asked.
void CollectionBuffService::CleanRecords() {
  collectedById_.clear();
  // Walk from the last record so that of several with one id the last one stays.
  std::vector<CollectedItemRecord> kept;
  eng::IdSet seen;
  for (auto it = collectedItems.rbegin(); it != collectedItems.rend(); ++it) {
    if (eng::Text::IsBlank(it->itemID)) continue;
    if (!seen.insert(it->itemID).second) continue;
    kept.push_back(*it);
  }
  // Restores the original order after the backward walk: A, B, A is kept as A, B and reversed to
  // B, A, with B at index 0 and A at 1.
  std::reverse(kept.begin(), kept.end());
  collectedItems = std::move(kept);
  for (size_t i = 0; i < collectedItems.size(); ++i) collectedById_[collectedItems[i].itemID] = i;
}

bool CollectionBuffService::IsCollected(std::string_view itemID) const {
  if (eng::Text::IsBlank(itemID)) return false;
  return collectedById_.find(itemID) != collectedById_.end();
}

// Checks everything before changing anything, so a refusal leaves list, index and snapshot as they
// were and gives its cause in reason. On success reason stays empty.
bool CollectionBuffService::TryCollect(const BuildingMaterialItemData* itemData,
                                       std::string& reason) {
  reason.clear();
  if (!itemData) {
    reason = "Item is null.";
    return false;
  }
  if (!itemData->isCollectible) {
    reason = "Item is not collectible.";
    return false;
  }
  if (eng::Text::IsBlank(itemData->itemID)) {
    reason = "ItemID is empty.";
    return false;
  }
  if (IsCollected(itemData->itemID)) {
    reason = "Item is already collected.";
    return false;
  }
  collectedItems.push_back(CollectedItemRecord{itemData->itemID, 1});
  // The index must be set after the push, since the new record's position is the size minus one.
  collectedById_[itemData->itemID] = collectedItems.size() - 1;
  RebuildSnapshot();
  return true;
}

bool CollectionBuffService::TryCancelCollection(std::string_view itemID, std::string& reason) {
  reason.clear();
  if (eng::Text::IsBlank(itemID)) {
    reason = "ItemID is empty.";
    return false;
  }
  auto found = collectedById_.find(itemID);
  if (found == collectedById_.end()) {
    reason = "Item is not collected.";
    return false;
  }
  // Erasing shifts the later records down by one, so the stored positions go stale: with three
  // records, removing position 1 moves the last from 2 to 1. That is why the index is built anew.
  collectedItems.erase(collectedItems.begin() + static_cast<std::ptrdiff_t>(found->second));
  collectedById_.clear();
  for (size_t i = 0; i < collectedItems.size(); ++i) collectedById_[collectedItems[i].itemID] = i;
  RebuildSnapshot();
  return true;
}

// Gives null for a blank id, an absent inventory, an unknown id or an item that is not a building
// material. Callers skip such records but leave them in the list, so they can count again in a
// later rebuild.
std::shared_ptr<BuildingMaterialItemData> CollectionBuffService::Resolve(
    const std::string& itemID) const {
  InventoryManager* inventory = InventoryManager::Instance();
  if (!inventory || eng::Text::IsBlank(itemID)) return nullptr;
  std::shared_ptr<ItemData> data;
  if (!inventory->TryFindItemById(itemID, data)) return nullptr;
  return std::dynamic_pointer_cast<BuildingMaterialItemData>(data);
}

void CollectionBuffService::AddEffect(const CollectibleEffectEntry& entry) {
  auto& s = snapshot_;
  const int32_t i = entry.intValue;
  const float f = entry.floatValue;
  switch (entry.effectType) {
    case CollectibleEffectType::DropRarityTierOffset:
      s.dropRarityTierOffset += i;
      break;
    case CollectibleEffectType::PlayerAttackBasePercent:
      s.playerAttackBasePercent += f;
      break;
    case CollectibleEffectType::BattleExpPercent:
      s.battleExpPercent += f;
      break;
    case CollectibleEffectType::SearchExtraDropChance:
      s.searchExtraDropChance += f;
      break;
    case CollectibleEffectType::ExtraEquipmentDropPerKill:
      s.extraEquipmentDropPerKill += i;
      break;
    case CollectibleEffectType::ExtraConsumableDropPerKill:
      s.extraConsumableDropPerKill += i;
      break;
    case CollectibleEffectType::MapNodeRevealRadiusBonus:
      s.mapNodeRevealRadiusBonus += i;
      break;
    case CollectibleEffectType::MapMoveSpeedPercent:
      s.mapMoveSpeedPercent += f;
      break;
    case CollectibleEffectType::SearchScanSpeedPercent:
      s.searchScanSpeedPercent += f;
      break;
    case CollectibleEffectType::MapExplorationTimePercent:
      s.mapExplorationTimePercent += f;
      break;
    case CollectibleEffectType::EquipmentRequiredLevelOffset:
      s.equipmentRequiredLevelOffset += i;
      break;
    case CollectibleEffectType::WarehousePageCountBonus:
      s.warehousePageBonus += i;
      break;
    case CollectibleEffectType::BagLevelBonus:
      s.bagLevelBonus += i;
      break;
    case CollectibleEffectType::PlayerPhysicalResistFlat:
      s.playerPhysicalResistFlat += i;
      break;
    case CollectibleEffectType::PlayerIntelligencePercent:
      s.playerIntelligencePercent += f;
      break;
    case CollectibleEffectType::PlayerMagicResistFlat:
      s.playerMagicResistFlat += i;
      break;
    case CollectibleEffectType::PlayerMaxHealthPercent:
      s.playerMaxHealthPercent += f;
      break;
    case CollectibleEffectType::PlayerMaxManaPercent:
      s.playerMaxManaPercent += f;
      break;
    case CollectibleEffectType::PlayerDodgeRatePercent:
      s.playerDodgeRatePercent += f;
      break;
    case CollectibleEffectType::PlayerAttackSpeedPercent:
      s.playerAttackSpeedPercent += f;
      break;
    case CollectibleEffectType::PlayerCriticalRatePercent:
      s.playerCriticalRatePercent += f;
      break;
    case CollectibleEffectType::PlayerCriticalDamagePercent:
      s.playerCriticalDamagePercent += f;
      break;
    default:
      break;
  }
}

void CollectionBuffService::RebuildSnapshot() {
  // Totals start from zero on every rebuild, so a cancelled material needs no subtraction.
  snapshot_.Reset();
  // Remembers that records existed but could not be resolved; Start uses this to decide on a
  // second rebuild. An empty list sets no flag, as there is nothing to make up for.
  rebuiltWithoutInventory_ = !collectedItems.empty() && !InventoryManager::Instance();
  for (const auto& record : collectedItems) {
    if (eng::Text::IsBlank(record.itemID)) continue;
    const auto material = Resolve(record.itemID);
    if (!material) continue;
    if (!material->TryGetCollectibleEffects(effectBuffer_)) continue;
    // The buffer points into the material's own entries, and the local shared pointer keeps that
    // material alive during this loop.
    for (const CollectibleEffectEntry* entry : effectBuffer_) {
      if (entry) AddEffect(*entry);
    }
  }
  // Drops pointers that may outlive their materials once the loop has released them.
  effectBuffer_.clear();
  ApplyPlayerModifiers();
  // Raised last, so a listener finds both the snapshot and the player stats already updated.
  OnCollectionChanged.Raise();
}

// Writes the present totals again without a rebuild or an event, for instance to characters added
// to the list since the last rebuild.
void CollectionBuffService::ReapplyCurrentBuffToPlayers() { ApplyPlayerModifiers(); }

void CollectionBuffService::ApplyPlayerModifiers() {
  PlayerManager* players = PlayerManager::Instance();
  if (!players) return;
  struct Row {
    StatType stat;
    float value;
    StatModType type;
    std::string_view sourceId;
  };
  const auto& s = snapshot_;
  // Each row has its own source id, under which its earlier modifier is found and removed, so an
  // id must stay the same between calls. Percent rows carry fractions, flat rows whole numbers
  // turned into floats.
  const std::array<Row, 10> rows = {{
      {StatType::Attack, s.playerAttackBasePercent, StatModType::Percent, AttackSourceId},
      {StatType::PhysicalResist, static_cast<float>(s.playerPhysicalResistFlat), StatModType::Flat,
       PhysicalResistSourceId},
      {StatType::Intelligence, s.playerIntelligencePercent, StatModType::Percent,
       IntelligenceSourceId},
      {StatType::MagicResist, static_cast<float>(s.playerMagicResistFlat), StatModType::Flat,
       MagicResistSourceId},
      {StatType::MaxHealth, s.playerMaxHealthPercent, StatModType::Percent, MaxHealthSourceId},
      {StatType::MaxMana, s.playerMaxManaPercent, StatModType::Percent, MaxManaSourceId},
      {StatType::DodgeRate, s.playerDodgeRatePercent, StatModType::Percent, DodgeRateSourceId},
      {StatType::AttackSpeedMultiplier, s.playerAttackSpeedPercent, StatModType::Percent,
       AttackSpeedSourceId},
      {StatType::CriticalRate, s.playerCriticalRatePercent, StatModType::Percent,
       CriticalRateSourceId},
      {StatType::CriticalDamage, s.playerCriticalDamagePercent, StatModType::Percent,
       CriticalDamageSourceId},
  }};
  // A copy: a handler of the ratio sync must not invalidate the walk.
  const auto owned = players->playerCharacterList;
  for (const auto& runtime : owned) {
    if (!runtime || !runtime->Stats()) continue;
    CharacterStats* stats = runtime->Stats();
    // All rows are swapped within one callback, so the runtime's ratio sync surrounds the whole
    // change and not each stat singly.
    runtime->ApplyPassiveResourceRatioSync([&] {
      for (const Row& row : rows) {
        CharacterStat* stat = stats->GetStat(row.stat);
        if (!stat) continue;
        // Removing first makes repeated calls replace the bonus instead of stacking it. It must
        // come before the zero check, or a bonus that fell to zero would stay on the stat.
        stat->RemoveAllModifiersFromSource(row.sourceId);
        if (eng::Mathf::Approximately(row.value, 0.0f)) continue;
        stat->AddModifier(std::make_shared<StatModifier>(
            row.value, row.type, StatModDuration::Permanent, StatModSourceType::Collection,
            std::string(row.sourceId), 0.0f));
      }
    });
  }
}

int CollectionBuffService::GetEffectiveEquipmentRequiredLevel(
    const EquipmentData* equipmentData) const {
  const int base = equipmentData ? std::max(equipmentData->requiredLevel, 1) : 1;
  // The result never drops below 1: level 5 with offset -2 gives 3, with offset -10 gives 1.
  // Without equipment the base is 1, and the offset still applies.
  return std::max(base + snapshot_.equipmentRequiredLevelOffset, 1);
}

// Lets callers ask without holding the service; when there is no instance, the authored level is
// used with the same minimum of 1 and no offset.
int CollectionBuffService::GetEffectiveRequiredLevel(const EquipmentData* equipmentData) {
  if (const CollectionBuffService* service = Instance()) {
    return service->GetEffectiveEquipmentRequiredLevel(equipmentData);
  }
  return equipmentData ? std::max(equipmentData->requiredLevel, 1) : 1;
}

int CollectionBuffService::GetWarehousePageBonus(ItemType itemType) const {
  const auto& s = snapshot_;
  int perType = 0;
  switch (itemType) {
    case ItemType::Consumable:
      perType = s.consumableWarehousePageBonus;
      break;
    case ItemType::Equipment:
      perType = s.equipmentWarehousePageBonus;
      break;
    case ItemType::Material:
      perType = s.materialWarehousePageBonus;
      break;
    case ItemType::BuildingMaterial:
      perType = s.buildingMaterialWarehousePageBonus;
      break;
    case ItemType::QuestItem:
      perType = s.questItemWarehousePageBonus;
      break;
    case ItemType::Miscellaneous:
      perType = s.miscellaneousWarehousePageBonus;
      break;
  }
  // The general bonus counts for every type: 2 general pages and 1 for the type give 3, while a
  // type without a case gets the 2 alone.
  return s.warehousePageBonus + perType;
}

// Resolves each record anew, so the count leaves out ids the inventory cannot supply and may be
// lower than the number of records.
int CollectionBuffService::GetCollectedCountByBuildingSubType(ItemSubType subType) const {
  int count = 0;
  for (const auto& record : collectedItems) {
    const auto material = Resolve(record.itemID);
    if (material && material->itemSubType == subType) ++count;
  }
  return count;
}

std::vector<std::shared_ptr<BuildingMaterialItemData>>
CollectionBuffService::GetCollectedItemsByBuildingSubType(ItemSubType subType) const {
  std::vector<std::shared_ptr<BuildingMaterialItemData>> results;
  for (const auto& record : collectedItems) {
    auto material = Resolve(record.itemID);
    if (material && material->itemSubType == subType) results.push_back(std::move(material));
  }
  return results;
}

std::vector<CollectedMaterialSaveData> CollectionBuffService::CaptureCollectedRecords() const {
  std::vector<CollectedMaterialSaveData> records;
  records.reserve(collectedItems.size());
  for (const auto& record : collectedItems) records.push_back({record.itemID, record.level});
  return records;
}

// Replaces the whole collection. Loaded records may hold blanks or duplicates, so they are cleaned
// before the rebuild, which also withdraws the bonuses of the former collection.
void CollectionBuffService::RestoreCollectedRecords(
    const std::vector<CollectedMaterialSaveData>& records) {
  collectedItems.clear();
  for (const auto& record : records) collectedItems.push_back({record.itemId, record.level});
  CleanRecords();
  RebuildSnapshot();
}

}  // namespace game
