#include "game/Inventory/InventorySaveMapper.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Inventory/EquipmentData.h"
#include "game/Inventory/UpgradeStoneData.h"
#include "game/Traits/CharacterTraitDefinitionSO.h"

namespace game {

namespace {

int BoundedSide(int saved, int fallback, int atLeast, const char* what) {
  int side = saved > 0 ? saved : fallback;
  side = std::max({side, atLeast, 1});
  if (side > InventorySaveMapper::kMaxSavedGridSide) {
    eng::Log::Warning(std::string("[SaveManager] Saved grid ") + what + " " + std::to_string(side) +
                      " is above " + std::to_string(InventorySaveMapper::kMaxSavedGridSide) +
                      "; clamped");
    side = InventorySaveMapper::kMaxSavedGridSide;
  }
  return side;
}

}  // namespace

// ---------------------------------------------------------------- capture

void InventorySaveMapper::AppendAffixes(const EquipItemRuntime& item,
                                        std::vector<AffixSaveData>& affixes,
                                        std::vector<TraitAffixSaveData>& traitAffixes) {
  for (const auto& affix : item.Affixes()) {
    if (!affix) continue;
    AffixSaveData saved;
    saved.affixId = affix->affixId;
    saved.targetStat = static_cast<int32_t>(affix->targetStat);
    saved.modType = static_cast<int32_t>(affix->modType);
    saved.value = affix->value;
    saved.tier = affix->tier;
    affixes.push_back(std::move(saved));
  }
  for (const auto& trait : item.TraitAffixes()) {
    if (!trait || !trait->traitDefinition) continue;
    traitAffixes.push_back({trait->affixId, trait->traitDefinition->traitId});
  }
}

InventoryPageSaveData InventorySaveMapper::CapturePage(const InventoryGridData* grid) {
  InventoryPageSaveData page;
  if (!grid) return page;
  page.width = std::max(grid->Width(), 1);
  page.height = std::max(grid->Height(), 1);
  for (const auto& entry : grid->Items()) {
    if (!entry || !entry->itemRuntime || !entry->itemRuntime->Data()) continue;
    InventoryItemSaveData saved;
    saved.itemId = entry->itemRuntime->Data()->itemID;
    saved.count = entry->itemRuntime->Count();
    saved.rotated = entry->rotated;
    saved.x = entry->x;
    saved.y = entry->y;
    if (const auto* equip = dynamic_cast<const EquipItemRuntime*>(entry->itemRuntime.get())) {
      AppendAffixes(*equip, saved.affixes, saved.traitAffixes);
    }
    page.items.push_back(std::move(saved));
  }
  return page;
}

InventorySaveData InventorySaveMapper::Capture(const InventoryManager& manager) {
  InventorySaveData data;
  data.bag = CapturePage(manager.BagInventoryData.get());
  const auto pages = [&](ItemType type) {
    std::vector<InventoryPageSaveData> out;
    for (const auto& grid : manager.PagesOf(type)) out.push_back(CapturePage(grid.get()));
    return out;
  };
  data.consumablePages = pages(ItemType::Consumable);
  data.equipmentPages = pages(ItemType::Equipment);
  data.materialPages = pages(ItemType::Material);
  data.buildingMaterialPages = pages(ItemType::BuildingMaterial);
  data.questItemPages = pages(ItemType::QuestItem);
  data.miscellaneousPages = pages(ItemType::Miscellaneous);
  return data;
}

// ---------------------------------------------------------------- restore

void InventorySaveMapper::RestoreAffixes(EquipItemRuntime& item,
                                         const std::vector<AffixSaveData>& affixes,
                                         const std::vector<TraitAffixSaveData>& traitAffixes,
                                         const TraitLookup& traitLookup) {
  const std::string itemId = item.Data() ? item.Data()->itemID : std::string();
  std::string reason;
  for (const auto& saved : affixes) {
    auto affix = std::make_shared<AffixRuntime>(
        static_cast<StatType>(saved.targetStat), saved.value,
        static_cast<StatModType>(saved.modType), saved.tier, saved.affixId);
    if (!item.TryRestoreAffix(std::move(affix), reason)) {
      eng::Log::Warning("[SaveManager] Failed to restore affix on " + itemId + ": " + reason);
    }
  }
  for (const auto& saved : traitAffixes) {
    if (eng::Text::IsBlank(saved.traitId)) continue;
    auto trait = traitLookup ? traitLookup(saved.traitId) : nullptr;
    if (!trait) {
      eng::Log::Warning("[SaveManager] Missing trait definition: " + saved.traitId);
      continue;
    }
    if (!item.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(std::move(trait), saved.affixId),
                               reason)) {
      eng::Log::Warning("[SaveManager] Failed to restore trait affix on " + itemId + ": " + reason);
    }
  }
}

std::shared_ptr<ItemRuntime> InventorySaveMapper::BuildItemRuntime(
    const InventoryManager& manager, const InventoryItemSaveData& saved,
    const TraitLookup& traitLookup) {
  if (eng::Text::IsBlank(saved.itemId)) return nullptr;
  std::shared_ptr<ItemData> data;
  if (!manager.TryFindItemById(saved.itemId, data)) {
    eng::Log::Warning("[SaveManager] Missing item definition: " + saved.itemId);
    return nullptr;
  }
  auto runtime = manager.CreateRuntimeFromDefinition(data, false);
  runtime->SetCount(std::max(saved.count, 1));
  runtime->SetRotated(saved.rotated);
  if (auto* equip = dynamic_cast<EquipItemRuntime*>(runtime.get())) {
    RestoreAffixes(*equip, saved.affixes, saved.traitAffixes, traitLookup);
  }
  return runtime;
}

std::shared_ptr<InventoryGridData> InventorySaveMapper::BuildGrid(
    const InventoryManager& manager, const InventoryPageSaveData* page, bool isBag,
    const TraitLookup& traitLookup, std::vector<std::shared_ptr<ItemRuntime>>& overflow) {
  const int fallbackW = isBag ? manager.BagInventoryWidth : manager.InventoryWidth;
  const int fallbackH = isBag ? manager.BagInventoryHeight : manager.InventoryHeight;
  const int minW = isBag ? manager.BagInventoryWidth : 1;
  const int minH = isBag ? manager.BagInventoryHeight : 1;
  const int width = BoundedSide(page ? page->width : 0, fallbackW, minW, "width");
  const int height = BoundedSide(page ? page->height : 0, fallbackH, minH, "height");
  auto grid = std::make_shared<InventoryGridData>(width, height);
  if (!page) return grid;
  for (const auto& saved : page->items) {
    auto runtime = BuildItemRuntime(manager, saved, traitLookup);
    if (!runtime) continue;
    auto entry = std::make_shared<InventoryItemData>();
    entry->itemRuntime = runtime;
    entry->count = std::max(saved.count, 1);
    entry->rotated = saved.rotated;
    const int w = entry->Width();
    const int h = entry->Height();
    if (grid->CheckAvailableSpace(saved.x, saved.y, w, h) &&
        grid->AddItemData(entry, saved.x, saved.y)) {
      continue;
    }
    if (const auto spot = grid->FindSpace(w, h);
        spot && grid->AddItemData(entry, spot->x, spot->y)) {
      continue;
    }
    overflow.push_back(std::move(runtime));
  }
  return grid;
}

void InventorySaveMapper::Apply(InventoryManager& manager, const InventorySaveData* data,
                                const TraitLookup& traitLookup) {
  manager.RefreshBagCapacity();
  std::vector<std::shared_ptr<ItemRuntime>> overflow;
  const auto list = [&](const std::vector<InventoryPageSaveData>* pages) {
    InventoryManager::GridList grids;
    if (!pages) return grids;
    for (const auto& page : *pages) {
      grids.push_back(BuildGrid(manager, &page, false, traitLookup, overflow));
    }
    return grids;
  };
  auto bag = BuildGrid(manager, data ? &data->bag : nullptr, true, traitLookup, overflow);
  manager.LoadInventoryState(std::move(bag), list(data ? &data->consumablePages : nullptr),
                             list(data ? &data->equipmentPages : nullptr),
                             list(data ? &data->materialPages : nullptr),
                             list(data ? &data->buildingMaterialPages : nullptr),
                             list(data ? &data->questItemPages : nullptr),
                             list(data ? &data->miscellaneousPages : nullptr));
  // Items a damaged save could not place stay owned: into the warehouse, on a new page if the
  // pages are full.
  for (const auto& runtime : overflow) {
    const bool savedRotation = runtime->Rotated();
    bool stored = manager.TryStoreInWarehouse(runtime);
    if (!stored) {
      runtime->SetRotated(!savedRotation);
      stored = manager.TryStoreInWarehouse(runtime);
      if (!stored) runtime->SetRotated(savedRotation);
    }
    if (stored) {
      eng::Log::Warning(
          "[SaveManager] Inventory item did not fit its saved grid and was stored "
          "in the warehouse: " +
          runtime->Data()->itemID);
      continue;
    }
    auto& pages = manager.PagesOf(runtime->Data()->itemType);
    const int w = std::max({manager.InventoryWidth, runtime->Width(), 1});
    const int h = std::max({manager.InventoryHeight, runtime->Height(), 1});
    auto page = std::make_shared<InventoryGridData>(w, h);
    if (page->TryAddItem(runtime)) {
      pages.push_back(std::move(page));
      eng::Log::Warning(
          "[SaveManager] Inventory item did not fit its saved grid and was stored "
          "on a new warehouse page: " +
          runtime->Data()->itemID);
      manager.OnWarehouseChanged.Raise();
    } else {
      eng::Log::Error("[SaveManager] Inventory item could not be restored: " +
                      runtime->Data()->itemID);
    }
  }
}

InventorySaveMapper::TraitLookup InventorySaveMapper::ItemTraitLookup(
    const InventoryManager& manager) {
  // Trait ids compare exactly, as the save wrote them.
  auto byId = std::make_shared<
      std::unordered_map<std::string, std::shared_ptr<CharacterTraitDefinitionSO>>>();
  const auto add = [&](const std::shared_ptr<CharacterTraitDefinitionSO>& trait) {
    if (trait && !eng::Text::IsBlank(trait->traitId)) byId->emplace(trait->traitId, trait);
  };
  for (const auto& item : manager.GetAllItemDefinitions()) {
    if (const auto* equipment = dynamic_cast<const EquipmentData*>(item.get())) {
      for (const auto& ref : equipment->TraitBonuses) add(ref.get());
    } else if (const auto* stone = dynamic_cast<const UpgradeStoneData*>(item.get())) {
      for (const auto& ref : stone->traitPool) add(ref.get());
    }
  }
  return [byId](const std::string& traitId) -> std::shared_ptr<CharacterTraitDefinitionSO> {
    auto found = byId->find(traitId);
    return found == byId->end() ? nullptr : found->second;
  };
}

}  // namespace game
