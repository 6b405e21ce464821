#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/Buildings/BuildingDefinitionSO.h"
#include "game/Buildings/BuildingRuntimeData.h"

namespace game {

class BuildingUnlockService;
class BuildingViewBase;
class InventoryManager;
class ResourceService;

// The buildings of the base: one state per building (level 0 = not built), the level queries
// the whole game gates on, and upgrades paid with gold (wallet), material values and material
// items (warehouse), in that order. Ids compare exactly; an unknown id reads as level 0.
//
// Wake runs Initialize (indexes, views, level unlocks), so the services are handed over before
// it wakes; one that is not handed over counts as missing. Inside a successful
// TryUpgrade events come in this order: the wallet's, the warehouse's after each payment, then
// the level is stored, OnItemUnlocked per new item, the registered view is refreshed,
// OnBuildingUpgraded, and last every scene view of that building. A refused payment gives back
// the gold and every material piece already taken, so a refusal costs nothing.
class BuildingManager : public eng::Component, public eng::Singleton<BuildingManager> {
 public:
  using DefinitionList = std::vector<std::shared_ptr<BuildingDefinitionSO>>;

  // ---- scene settings
  DefinitionList buildingDefinitions;
  std::vector<eng::Ref<BuildingViewBase>> buildingViews;
  // Every view of a building in the scene, inactive ones too, in scene order: what the scene pass
  // refreshes and the collection panel steps through. Whoever builds a view adds it.
  std::vector<eng::Ref<BuildingViewBase>> sceneViews;
  eng::Ref<ResourceService> resourceService;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<BuildingUnlockService> unlockService;

  // Building id and new level, after a successful upgrade: the level is stored, its items are
  // unlocked and the building's registered view shows it.
  eng::Event<const std::string&, int32_t> OnBuildingUpgraded;

  void Awake() override;
  void OnDestroy() override;

  // Rebuilds the indexes (a state for every defined building without one), refreshes the views
  // and applies the level unlocks.
  void Initialize();

  // Whether the next level can be bought now; on false an English reason.
  bool CanUpgrade(std::string_view buildingId, std::string& reason) const;
  // Checks, pays and raises the level to the next configuration's own level.
  bool TryUpgrade(std::string_view buildingId, std::string& reason);

  int32_t GetCurrentLevel(std::string_view buildingId) const;
  bool TryGetRuntime(std::string_view buildingId, const BuildingRuntimeData*& runtime) const;
  bool TryGetDefinition(std::string_view buildingId,
                        std::shared_ptr<BuildingDefinitionSO>& definition) const;
  // False without a definition or at maximum level (no configuration above the current level).
  bool TryGetNextLevelConfig(std::string_view buildingId, const BuildingLevelConfig*& config) const;

  void ApplyAllViews();
  void RegisterView(BuildingViewBase* view);
  void RefreshView(std::string_view buildingId);
  // Every view of sceneViews with the id (any id when blank); a level below 0 refreshes each.
  void RefreshSceneViews(std::string_view buildingId, int32_t level);

  // The live lists; callers must not keep them past a load.
  const std::vector<BuildingRuntimeData>& GetRuntimeStatesSnapshot() const {
    return runtimeStates_;
  }
  const DefinitionList& GetDefinitionsSnapshot() const { return buildingDefinitions; }

  // Replaces the states by copies of the loaded ones (blank ids dropped, levels as given,
  // unknown ids kept), then rebuilds, resets the unlocks to the defaults and reapplies levels.
  void LoadRuntimeStates(const std::vector<BuildingRuntimeData>& states);
  // For the save manager's "load completed".
  void HandleSaveLoaded() { ApplyAllViews(); }

  ResourceService* Wallet() const;
  InventoryManager* Warehouse() const;
  BuildingUnlockService* Unlocks() const;

 private:
  // The configuration the next upgrade buys; none when it would not raise the level.
  const BuildingLevelConfig* NextConfig(const BuildingDefinitionSO& definition,
                                        int32_t currentLevel) const;
  BuildingRuntimeData* FindRuntime(std::string_view buildingId);
  void RebuildDefinitionCache();
  void RebuildRuntimeCache();
  void RebuildViewCache();
  void ApplyInitialUnlocks();
  void IndexView(BuildingViewBase* view);

  std::vector<BuildingRuntimeData> runtimeStates_;
  std::unordered_map<std::string, std::shared_ptr<BuildingDefinitionSO>> definitionById_;
  std::unordered_map<std::string, size_t> runtimeById_;
  std::unordered_map<std::string, eng::Ref<BuildingViewBase>> viewById_;
};

}  // namespace game
