#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/SysResources/ResourceType.h"
#include "game/UI/RedDot/RedDotType.h"

namespace game {

class BlackMarketManager;
class BuildingManager;
class InventoryManager;
class PlayerManager;
class ResourceService;
class SaveManager;

// Evaluates the red-dot hints from the game's services, caches each and raises
// OnRedDotChanged(type, active) when one changes (always at its first evaluation). It listens to
// the events its hints depend on and follows each source to the one handed over at every full
// refresh and every query, so a replaced service is picked up and the old one released. A
// missing source counts as false. Kept across scene loads.
class RedDotService : public eng::Component, public eng::Singleton<RedDotService> {
 public:
  static constexpr const char* kAutoObjectName = "RedDotService_Auto";

  // The sources, handed over where the service is built.
  eng::Ref<BuildingManager> buildingManager;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<ResourceService> resourceService;
  eng::Ref<SaveManager> saveManager;
  eng::Ref<BlackMarketManager> blackMarketManager;

  eng::Event<RedDotType, bool> OnRedDotChanged;

  // For a market's notice hook: re-reads the market's hint while this service lives, so that a
  // market not followed yet still reaches it.
  std::function<void()> MarketNoticeHook();

  bool IsActive(RedDotType type);
  void Refresh(RedDotType type);
  void RefreshAll();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool Evaluate(RedDotType type) const;
  void Resubscribe();
  void UnsubscribeAll();

  void HandleBuildingUpgraded(const std::string& buildingId, int32_t newLevel);
  void HandleWarehouseChanged();
  void HandleOwnedCharactersChanged();
  void HandleResourceChanged(ResourceType type, int64_t oldValue, int64_t newValue);
  void HandleLoadCompleted();
  void HandleAutoRefreshNoticeChanged();

  std::map<RedDotType, bool> states_;
  eng::Ref<BuildingManager> subscribedBuildingManager_;
  eng::Ref<InventoryManager> subscribedInventoryManager_;
  eng::Ref<PlayerManager> subscribedPlayerManager_;
  eng::Ref<ResourceService> subscribedResourceService_;
  eng::Ref<SaveManager> subscribedSaveManager_;
  eng::Ref<BlackMarketManager> subscribedBlackMarketManager_;
  bool claimed_ = false;
};

}  // namespace game
