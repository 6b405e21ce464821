#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/BlackMarket/BlackMarketConfigSO.h"
#include "game/BlackMarket/BlackMarketOffer.h"
#include "game/Items/ItemData.h"

namespace game {

class BuildingManager;
class EquipmentData;
class InventoryManager;
class PlayerManager;
class ResourceService;

// The black market: offers in four categories drawn from the item database (weighted towards
// what the player can use), sold one unit at a time for gold into the warehouse, redrawn for a
// fee or by itself every few map entries. Offers live only in memory; the map-entry counter and
// the new-stock notice flag are saved by the save manager.
//
// The services are handed over where the manager is built; one that is not counts as missing.
// Both events are raised synchronously after the state changed. A purchase that cannot be created
// or stored gives the gold back; prices are computed wide and capped, so no authored price wraps to
// free.
class BlackMarketManager : public eng::Component, public eng::Singleton<BlackMarketManager> {
 public:
  using OfferPtr = std::shared_ptr<BlackMarketOffer>;
  using OfferList = std::vector<OfferPtr>;

  // ---- references and settings
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<ResourceService> resourceService;
  eng::Ref<PlayerManager> playerManager;
  eng::Ref<BuildingManager> buildingManager;
  BlackMarketConfigSO settings;
  // Makes offer ids; empty: a new random GUID (32 hex digits).
  std::function<std::string()> offerIdSource;

  // The offer list or an offer's stock changed.
  eng::Event<> OffersChanged;
  // The new-stock notice flag was set, cleared or restored.
  eng::Event<> AutoRefreshNoticeChanged;
  // Called right after AutoRefreshNoticeChanged: lets the hint service, which lives above this
  // layer, re-read the notice even before it follows this manager (handed over by the root).
  std::function<void()> autoRefreshNoticeHook;

  void Awake() override;
  void OnDestroy() override;

  int32_t RefreshCostGold() const { return std::max(0, settings.refreshCostGold); }
  const OfferList& Offers() const { return offers_; }
  int32_t MapEntriesSinceAutoRefresh() const { return std::max(0, mapEntriesSinceAutoRefresh_); }
  bool HasUnviewedAutoRefresh() const { return hasUnviewedAutoRefresh_; }

  // Generates offers quietly when there are none.
  void EnsureOffers();
  bool TryRefresh(std::string& reason);
  // Counts one map entry; every mapEntriesPerAutoRefresh entries the offers are redrawn.
  void NotifyBattleMapEntered();
  void MarkAutoRefreshViewed();
  void RestoreAutoRefreshProgress(int32_t entriesSinceAutoRefresh, bool unviewedAutoRefresh);
  // Buys one unit of the offer into the warehouse.
  bool TryBuy(const OfferPtr& offer, std::string& reason);
  // The current offers of the category in list order, sold-out ones included.
  OfferList GetOffersByCategory(BlackMarketCategory category);
  bool TryGetItem(const BlackMarketOffer* offer, std::shared_ptr<ItemData>& item) const;

  // ---- the draw, public for tests and benchmarks
  // Empties the list and adds every category's offers in category order.
  void RegenerateOffers(bool notify);
  // The definitions a category may draw from, in database order; a building material that some
  // building's next level needs comes three times.
  std::vector<const ItemData*> BuildCandidates(BlackMarketCategory category) const;
  const ItemData* PickCandidate(const std::vector<const ItemData*>& candidates,
                                BlackMarketCategory category) const;
  int32_t RollStockCount(BlackMarketCategory category) const;
  static int32_t RollRange(BlackMarketConfigSO::IntRange range);
  int32_t CalculatePrice(const ItemData* item) const;
  int32_t GetShopLevel() const;
  bool IsUnlockedForShop(const ItemData* item) const;
  bool IsEquipmentLevelSuitable(const EquipmentData* equipment, int32_t shopLevel) const;

  InventoryManager* Inventory() const;
  ResourceService* Wallet() const;
  PlayerManager* Roster() const;
  BuildingManager* Buildings() const;

 private:
  void AddOffers(BlackMarketCategory category, int32_t count);
  bool IsCandidateForCategory(const ItemData* item, BlackMarketCategory category) const;
  const ItemData* PickUpgradeStoneCandidate(const std::vector<const ItemData*>& candidates) const;
  void NotifyAutoRefreshNoticeChanged();
  std::string NewOfferId() const;

  OfferList offers_;
  int32_t mapEntriesSinceAutoRefresh_ = 0;
  bool hasUnviewedAutoRefresh_ = false;
};

}  // namespace game
