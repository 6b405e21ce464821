/*
 * Keeps the building states in a list and finds definitions, states and views through three maps
 * keyed by building id. Initialize and LoadRuntimeStates rebuild those maps, definitions first
 * because new states take their starting level from them, then refresh the views and unlock the
 * items of the levels reached. CanUpgrade judges the next level without changing anything;
 * TryUpgrade repeats that judgement, pays, and writes the level once payment is complete.
 * Refreshing goes through the one indexed view of an id and, separately, through the scene's view
 * list, which also updates the index.
 */
#include "game/Buildings/BuildingManager.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "game/Buildings/BuildingUnlockService.h"
#include "game/Buildings/BuildingViewBase.h"
#include "game/Buildings/WarehouseMaterialSnapshot.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Inventory/InventoryQueries.h"
#include "game/SysResources/ResourceService.h"

namespace game {

namespace {

std::string KindName(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::None:
      return "None";
    case MaterialKind::Iron:
      return "Iron";
    case MaterialKind::Wood:
      return "Wood";
    case MaterialKind::Fiber:
      return "Fiber";
    case MaterialKind::Chemical:
      return "Chemical";
  }
  // A kind without a name above appears in the reason text as its number.
  return eng::Text::ToText(static_cast<int32_t>(kind));
}

std::string Decimal(int64_t value) { return eng::Text::ToText(value); }

BuildingUnlockService::ItemList UnlockList(const BuildingLevelConfig& config) {
  BuildingUnlockService::ItemList items;
  items.reserve(config.unlockItems.size());
  // A null item may stay in the list: its key is empty, so UnlockItem passes over it.
  for (const auto& ref : config.unlockItems) items.push_back(ref.get());
  return items;
}

}  // namespace

void BuildingManager::Awake() {
  // An instance that fails to claim the singleton slot stops here, before it builds indexes or
  // unlocks anything.
  if (!ClaimOrDestroySelf(false)) return;
  Initialize();
}

void BuildingManager::OnDestroy() { ReleaseIfInstance(); }

ResourceService* BuildingManager::Wallet() const { return resourceService.Get(); }

InventoryManager* BuildingManager::Warehouse() const { return inventoryManager.Get(); }

BuildingUnlockService* BuildingManager::Unlocks() const { return unlockService.Get(); }

void BuildingManager::Initialize() {
  RebuildDefinitionCache();
  RebuildRuntimeCache();
  RebuildViewCache();
  ApplyAllViews();
  ApplyInitialUnlocks();
}

void BuildingManager::RebuildDefinitionCache() {
  definitionById_.clear();
  for (const auto& definition : buildingDefinitions) {
    if (!definition || eng::Text::IsBlank(definition->buildingId)) continue;
    // When two definitions share an id the later one wins, here and in every lookup by id.
    definitionById_[definition->buildingId] = definition;
  }
}

// Must run after RebuildDefinitionCache, whose map it reads. States without a definition are
// indexed too, so the saved level of an unknown building survives.
void BuildingManager::RebuildRuntimeCache() {
  runtimeById_.clear();
  for (size_t i = 0; i < runtimeStates_.size(); ++i) {
    if (eng::Text::IsBlank(runtimeStates_[i].buildingId)) continue;
    // The position is stored, not a pointer, because the list can reallocate when states are
    // appended below. A repeated id keeps its last position: for states A, B, A the index of A is
    // 2.
    runtimeById_[runtimeStates_[i].buildingId] = i;
  }
  // Definitions in list order, so new states come in a stable order.
  for (const auto& definition : buildingDefinitions) {
    if (!definition || eng::Text::IsBlank(definition->buildingId)) continue;
    if (runtimeById_.count(definition->buildingId)) continue;
    // This may be a later duplicate of the definition in the loop, so the starting level comes
    // from the same definition the queries use.
    const auto& indexed = definitionById_[definition->buildingId];
    runtimeStates_.push_back({indexed->buildingId, indexed->InitialLevel(), true});
    runtimeById_[indexed->buildingId] = runtimeStates_.size() - 1;
  }
}

void BuildingManager::RebuildViewCache() {
  viewById_.clear();
  for (const auto& view : buildingViews) {
    if (!view.IsAlive()) continue;
    const std::string id = view->BuildingId();
    if (eng::Text::IsBlank(id)) continue;
    viewById_[id] = view;
  }
}

const BuildingLevelConfig* BuildingManager::NextConfig(const BuildingDefinitionSO& definition,
                                                       int32_t currentLevel) const {
  // With entries of levels 1, 2, 2 and a current level of 2, the lookup for 3 finds no such level
  // and falls back to the third entry. Its level is 2, so the check below reports no next level.
  const BuildingLevelConfig* config = definition.GetNextLevelConfig(currentLevel);
  // A positional fallback onto an entry that does not lie above the current level would charge
  // without raising the level (or would lower it): such a building counts as at maximum level.
  if (config && config->level <= currentLevel) return nullptr;
  return config;
}

// The pointer leads into runtimeStates_ and is good only until that list grows or is replaced by a
// load.
BuildingRuntimeData* BuildingManager::FindRuntime(std::string_view buildingId) {
  auto it = runtimeById_.find(std::string(buildingId));
  return it == runtimeById_.end() ? nullptr : &runtimeStates_[it->second];
}

int32_t BuildingManager::GetCurrentLevel(std::string_view buildingId) const {
  auto it = runtimeById_.find(std::string(buildingId));
  return it == runtimeById_.end() ? 0 : runtimeStates_[it->second].currentLevel;
}

bool BuildingManager::TryGetRuntime(std::string_view buildingId,
                                    const BuildingRuntimeData*& runtime) const {
  auto it = runtimeById_.find(std::string(buildingId));
  runtime = it == runtimeById_.end() ? nullptr : &runtimeStates_[it->second];
  return runtime != nullptr;
}

bool BuildingManager::TryGetDefinition(std::string_view buildingId,
                                       std::shared_ptr<BuildingDefinitionSO>& definition) const {
  auto it = definitionById_.find(std::string(buildingId));
  definition = it == definitionById_.end() ? nullptr : it->second;
  return definition != nullptr;
}

bool BuildingManager::TryGetNextLevelConfig(std::string_view buildingId,
                                            const BuildingLevelConfig*& config) const {
  config = nullptr;
  std::shared_ptr<BuildingDefinitionSO> definition;
  if (!TryGetDefinition(buildingId, definition)) return false;
  // A defined building without a state counts as level 0 here, so the lookup is for level 1. Lock,
  // gold and materials play no part in the answer.
  config = NextConfig(*definition, GetCurrentLevel(buildingId));
  return config != nullptr;
}

// The checks run from id to lock, level, gold and materials, and the first one that fails sets the
// reason.
bool BuildingManager::CanUpgrade(std::string_view buildingId, std::string& reason) const {
  reason.clear();
  const std::string id(buildingId);
  if (eng::Text::IsBlank(id)) {
    reason = "BuildingId is empty.";
    return false;
  }
  std::shared_ptr<BuildingDefinitionSO> definition;
  if (!TryGetDefinition(id, definition)) {
    reason = "Building definition not found: " + id + ".";
    return false;
  }
  const BuildingRuntimeData* runtime = nullptr;
  if (!TryGetRuntime(id, runtime)) {
    reason = "Building runtime not found: " + id + ".";
    return false;
  }
  if (!runtime->isUnlocked) {
    reason = "Building is locked.";
    return false;
  }
  const BuildingLevelConfig* config = NextConfig(*definition, runtime->currentLevel);
  if (!config) {
    reason = "Already at max level.";
    return false;
  }
  const ResourceService* wallet = Wallet();
  // A missing service refuses even a level that costs nothing, because TryUpgrade uses both
  // services without checking them again.
  if (!wallet) {
    reason = "ResourceService is missing.";
    return false;
  }
  if (config->goldCost > 0 && !wallet->CanAfford(ResourceType::Gold, config->goldCost)) {
    reason = "Not enough gold.";
    return false;
  }
  const InventoryManager* warehouse = Warehouse();
  if (!warehouse) {
    reason = "InventoryManager is missing.";
    return false;
  }
  // Two Iron entries of 5 both pass here with 7 in stock, although paying them takes 10;
  // TryUpgrade settles that case while paying.
  for (const auto& requirement : config->materialRequirements) {
    if (!requirement.IsCounted()) continue;
    const int owned = warehouse->Queries().GetWarehouseMaterialAmount(requirement.materialKind);
    if (owned < requirement.requiredAmount) {
      // The text gives the shortfall, not the price: with 10 required and 4 owned it ends in x6.
      // Widening to 64 bits comes before the subtraction so that it cannot overflow.
      reason = "Not enough material value: " + KindName(requirement.materialKind) + " x" +
               Decimal(static_cast<int64_t>(requirement.requiredAmount) - owned) + ".";
      return false;
    }
  }
  for (const auto& cost : config->materialCosts) {
    if (!cost.IsCounted()) continue;
    // IsCounted has ruled out an entry without an item, so the name can be read below.
    const auto item = cost.item.get();
    const int owned = warehouse->Queries().GetMaterialWarehouseItemCount(item);
    if (owned < cost.count) {
      reason = "Not enough material: " + item->name + " x" +
               Decimal(static_cast<int64_t>(cost.count) - owned) + ".";
      return false;
    }
  }
  return true;
}

bool BuildingManager::TryUpgrade(std::string_view buildingId, std::string& reason) {
  reason.clear();
  // An own copy of the id stays valid while event handlers run, even if the caller's view points
  // at text they change.
  const std::string id(buildingId);
  const int32_t startLevel = GetCurrentLevel(id);
  eng::Log::Info("[BuildingManager] TryUpgrade start: buildingId=" + id +
                 ", currentLevel=" + Decimal(startLevel));
  if (!CanUpgrade(id, reason)) {
    eng::Log::Warning("[BuildingManager] TryUpgrade blocked: buildingId=" + id +
                      ", currentLevel=" + Decimal(startLevel) + ", reason=" + reason);
    return false;
  }
  // Holding the shared pointer keeps the definition alive through the payment and unlock events,
  // and with it the level entry that config points to. The lookup cannot miss, since CanUpgrade
  // has just made the same one.
  std::shared_ptr<BuildingDefinitionSO> definition;
  TryGetDefinition(id, definition);
  BuildingRuntimeData* runtime = FindRuntime(id);
  const BuildingLevelConfig* config =
      runtime ? NextConfig(*definition, runtime->currentLevel) : nullptr;
  if (!config) {
    reason = "Already at max level.";
    eng::Log::Warning("[BuildingManager] TryUpgrade missing next level: buildingId=" + id +
                      ", currentLevel=" + Decimal(startLevel));
    return false;
  }
  // The target is the entry's own level, not the start level plus one. With entries of levels 1
  // and 3 and a current level of 1, the lookup for 2 falls back to the second entry and the
  // building goes to 3.
  const int32_t target = config->level;
  const std::string targetText = Decimal(target);
  eng::Log::Info("[BuildingManager] TryUpgrade next level resolved: buildingId=" + id +
                 ", from=" + Decimal(startLevel) + ", to=" + targetText);

  ResourceService* wallet = Wallet();
  InventoryManager* warehouse = Warehouse();
  // Gold goes first, while nothing else has been taken, so a failure here needs no rollback.
  if (!wallet->TrySpend(ResourceType::Gold, config->goldCost,
                        "BuildingUpgrade:" + id + ":" + targetText)) {
    reason = "Gold spend failed.";
    eng::Log::Warning("[BuildingManager] TryUpgrade gold spend failed: buildingId=" + id +
                      ", targetLevel=" + targetText);
    return false;
  }

  // Each check above compared one entry with the whole stock, so a level that asks twice for one
  // kind or item can still be refused halfway; everything taken is then given back.
  std::optional<WarehouseMaterialSnapshot> snapshot;
  // The pages are copied only when some entry will take materials. The copy must precede the first
  // consume call, or the pieces taken before it could not be given back.
  const bool paysMaterials =
      std::any_of(config->materialRequirements.begin(), config->materialRequirements.end(),
                  [](const auto& r) { return r.IsCounted(); }) ||
      std::any_of(config->materialCosts.begin(), config->materialCosts.end(),
                  [](const auto& c) { return c.IsCounted(); });
  if (paysMaterials) snapshot.emplace(*warehouse);
  // Undoes the payments made so far, sets the reason and returns false, so that a failing step can
  // return its result directly.
  auto refuse = [&](const char* why, const char* logWhat) {
    if (snapshot) snapshot->Restore(*warehouse);
    wallet->Add(ResourceType::Gold, config->goldCost,
                "BuildingUpgradeRollback:" + id + ":" + targetText);
    reason = why;
    eng::Log::Warning(std::string("[BuildingManager] TryUpgrade ") + logWhat +
                      " failed: buildingId=" + id + ", targetLevel=" + targetText);
    return false;
  };
  for (const auto& requirement : config->materialRequirements) {
    if (!requirement.IsCounted()) continue;
    // With two Iron entries of 5 and 7 in stock, the first payment succeeds, the second finds at
    // most 2 left, and refuse gives back the first along with the gold.
    if (!warehouse->Queries().TryConsumeWarehouseMaterial(requirement.materialKind,
                                                          requirement.requiredAmount)) {
      return refuse("Material value consume failed.", "material value consume");
    }
  }
  for (const auto& cost : config->materialCosts) {
    if (!cost.IsCounted()) continue;
    if (!warehouse->Queries().TryConsumeMaterialWarehouseItem(cost.item.get(), cost.count)) {
      return refuse("Material consume failed.", "material consume");
    }
  }

  // Written after the last payment, so a refusal leaves the level as it was and the handlers of
  // the events below already read the new one.
  runtime->currentLevel = target;
  runtime->isUnlocked = true;
  eng::Log::Info("[BuildingManager] TryUpgrade success: buildingId=" + id +
                 ", newCurrentLevel=" + targetText);
  // Without an unlock service the upgrade still succeeds and only the unlocking is left out.
  if (BuildingUnlockService* unlocks = Unlocks()) unlocks->UnlockItems(UnlockList(*config));
  RefreshView(id);
  OnBuildingUpgraded.Raise(id, target);
  RefreshSceneViews(id, target);
  return true;
}

// Does nothing when the id has no live view or no state, so callers need not check first.
void BuildingManager::RefreshView(std::string_view buildingId) {
  auto it = viewById_.find(std::string(buildingId));
  if (it == viewById_.end() || !it->second.IsAlive()) return;
  auto state = runtimeById_.find(std::string(buildingId));
  if (state == runtimeById_.end()) return;
  it->second->ApplyLevel(runtimeStates_[state->second].currentLevel);
}

// The caller must pass a non-null view with a non-blank id. Listing it in buildingViews lets
// RebuildViewCache find it again after a load, and the search keeps it from being listed twice.
void BuildingManager::IndexView(BuildingViewBase* view) {
  eng::Ref<BuildingViewBase> ref(view);
  viewById_[view->BuildingId()] = ref;
  if (std::find(buildingViews.begin(), buildingViews.end(), ref) == buildingViews.end()) {
    buildingViews.push_back(ref);
  }
}

void BuildingManager::RefreshSceneViews(std::string_view buildingId, int32_t level) {
  const bool anyId = eng::Text::IsBlank(buildingId);
  // A copy: a view's refresh may build views.
  const std::vector<eng::Ref<BuildingViewBase>> views = sceneViews;
  for (const eng::Ref<BuildingViewBase>& ref : views) {
    BuildingViewBase* view = ref.Get();
    if (view == nullptr) continue;
    const std::string viewId = view->BuildingId();
    if (eng::Text::IsBlank(viewId)) continue;
    if (!anyId && viewId != buildingId) continue;
    // Scene views enter the index as they are visited, so among several views of one id the last
    // becomes the one RefreshView reaches.
    IndexView(view);
    // ApplyAllViews passes a blank id with -1 and takes this branch for each view. TryUpgrade
    // passes an id and its new level, say 3, and the matching views get ApplyLevel(3).
    if (level < 0) {
      view->RefreshView();
    } else if (viewId == buildingId) {
      view->ApplyLevel(level);
    } else {
      view->RefreshView();
    }
  }
}

void BuildingManager::ApplyAllViews() {
  // A copy of the ids: a view's refresh may register views.
  std::vector<std::string> ids;
  ids.reserve(runtimeById_.size());
  for (const auto& [id, index] : runtimeById_) ids.push_back(id);
  for (const auto& id : ids) RefreshView(id);
  RefreshSceneViews("", -1);
}

void BuildingManager::RegisterView(BuildingViewBase* view) {
  if (!view || eng::Text::IsBlank(view->BuildingId())) return;
  // Indexing comes first because RefreshView finds the view through the index; an earlier view of
  // the same id is replaced there.
  IndexView(view);
  RefreshView(view->BuildingId());
}

void BuildingManager::LoadRuntimeStates(const std::vector<BuildingRuntimeData>& states) {
  // Built apart from runtimeStates_, so even the manager's own list can be passed in: it is read
  // in full before it is replaced.
  std::vector<BuildingRuntimeData> loaded;
  loaded.reserve(states.size());
  for (const auto& state : states) {
    if (eng::Text::IsBlank(state.buildingId)) continue;
    loaded.push_back({state.buildingId, state.currentLevel, state.isUnlocked});
  }
  runtimeStates_ = std::move(loaded);
  RebuildDefinitionCache();
  RebuildRuntimeCache();
  RebuildViewCache();
  // Must come before ApplyInitialUnlocks: unlocking only adds, so items from the levels of the
  // replaced states would otherwise stay unlocked.
  if (BuildingUnlockService* unlocks = Unlocks()) unlocks->ResetToDefaults();
  ApplyAllViews();
  ApplyInitialUnlocks();
}

void BuildingManager::ApplyInitialUnlocks() {
  BuildingUnlockService* unlocks = Unlocks();
  if (!unlocks) return;
  for (const auto& state : runtimeStates_) {
    auto it = runtimeById_.find(state.buildingId);
    // Only the indexed state of an id (the later of two duplicates).
    if (it == runtimeById_.end() || &runtimeStates_[it->second] != &state) continue;
    auto definition = definitionById_.find(state.buildingId);
    if (definition == definitionById_.end()) continue;
    // Keeps the loop within the level list: with 5 entries, a saved level of 8 walks levels 1 to 5
    // and a saved level of -1 walks none.
    const int32_t top = std::clamp(state.currentLevel, 0, definition->second->MaxLevel());
    // Unlocks add up: a building at level 3 grants the lists of levels 1, 2 and 3, and an item
    // found in several of them is unlocked once.
    for (int32_t level = 1; level <= top; ++level) {
      if (const BuildingLevelConfig* config = definition->second->GetLevelConfig(level)) {
        unlocks->UnlockItems(UnlockList(*config));
      }
    }
  }
}

}  // namespace game
