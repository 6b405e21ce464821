/*
 * Turns the state of several game services into cached on/off hints and announces their changes.
 * Source events reach small handlers, which call Refresh for one hint or RefreshAll for the three
 * of them; Refresh evaluates, compares with the cache and raises on a difference. The handed-over
 * references are what Evaluate reads, while the subscribed ones remember where handlers were added
 * so they can be removed again. Awake must claim the singleton before OnEnable and Start do any
 * work.
 */
#include "game/UI/RedDot/RedDotService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/PlayerManager.h"
#include "game/Inventory/InventoryManager.h"
#include "game/Session/SaveManager.h"
#include "game/SysResources/ResourceService.h"

namespace game {
namespace {

// Moves one handler from the remembered source to the current one; never adds it twice.
template <class Source, class EventOf, class Handler>
void Follow(eng::Ref<Source>& remembered, Source* current, RedDotService* owner, EventOf eventOf,
            Handler handler) {
  // The same source costs only this comparison, which makes it cheap to call on every query. If
  // the source goes from A to B, the handler leaves A and joins B; if it goes from A to null, it
  // only leaves A.
  if (remembered.Get() == current) return;
  if (Source* old = remembered.Get()) eventOf(*old).Remove(owner, handler);
  remembered = eng::Ref<Source>(current);
  if (current != nullptr) {
    eventOf(*current).Remove(owner, handler);
    eventOf(*current).Add(owner, handler);
  }
}

// Resetting the remembered reference matters as much as removing the handler: the next Follow then
// sees a difference and subscribes again, even to the same source.
template <class Source, class EventOf, class Handler>
void Forget(eng::Ref<Source>& remembered, RedDotService* owner, EventOf eventOf, Handler handler) {
  if (Source* old = remembered.Get()) eventOf(*old).Remove(owner, handler);
  remembered.Reset();
}

// The event of each source that a hint depends on.
auto& Upgraded(BuildingManager& s) { return s.OnBuildingUpgraded; }
auto& WarehouseChanged(InventoryManager& s) { return s.OnWarehouseChanged; }
auto& OwnedChanged(PlayerManager& s) { return s.OnOwnedCharactersChanged; }
auto& WalletChanged(ResourceService& s) { return s.OnResourceChanged; }
auto& Loaded(SaveManager& s) { return s.LoadCompleted; }
auto& NoticeChanged(BlackMarketManager& s) { return s.AutoRefreshNoticeChanged; }

}  // namespace

// The hook holds a reference instead of a raw this, so it can outlive the service and then does
// nothing. The claimed_ check also silences an instance that failed to become the singleton or is
// being destroyed.
std::function<void()> RedDotService::MarketNoticeHook() {
  return [self = eng::Ref<RedDotService>(this)] {
    if (RedDotService* service = self.Get(); service && service->claimed_)
      service->HandleAutoRefreshNoticeChanged();
  };
}

void RedDotService::Awake() { claimed_ = ClaimOrDestroySelf(true); }

void RedDotService::OnEnable() {
  if (!claimed_) return;
  RefreshAll();
}

// Repeats the work of OnEnable to pick up sources handed over in between. Hints whose value has
// not changed raise nothing the second time.
void RedDotService::Start() {
  if (!claimed_) return;
  RefreshAll();
}

// The cached states stay, so enabling again raises only for hints that changed meanwhile.
void RedDotService::OnDisable() { UnsubscribeAll(); }

void RedDotService::OnDestroy() {
  claimed_ = false;
  UnsubscribeAll();
  ReleaseIfInstance();
}

// Each source, event and handler grouping here needs its match in UnsubscribeAll, or the handler
// would stay registered after the service is disabled.
void RedDotService::Resubscribe() {
  Follow(subscribedBuildingManager_, buildingManager.Get(), this, Upgraded,
         &RedDotService::HandleBuildingUpgraded);
  Follow(subscribedInventoryManager_, inventoryManager.Get(), this, WarehouseChanged,
         &RedDotService::HandleWarehouseChanged);
  Follow(subscribedPlayerManager_, playerManager.Get(), this, OwnedChanged,
         &RedDotService::HandleOwnedCharactersChanged);
  Follow(subscribedResourceService_, resourceService.Get(), this, WalletChanged,
         &RedDotService::HandleResourceChanged);
  Follow(subscribedSaveManager_, saveManager.Get(), this, Loaded,
         &RedDotService::HandleLoadCompleted);
  Follow(subscribedBlackMarketManager_, blackMarketManager.Get(), this, NoticeChanged,
         &RedDotService::HandleAutoRefreshNoticeChanged);
}

void RedDotService::UnsubscribeAll() {
  Forget(subscribedBuildingManager_, this, Upgraded, &RedDotService::HandleBuildingUpgraded);
  Forget(subscribedInventoryManager_, this, WarehouseChanged,
         &RedDotService::HandleWarehouseChanged);
  Forget(subscribedPlayerManager_, this, OwnedChanged,
         &RedDotService::HandleOwnedCharactersChanged);
  Forget(subscribedResourceService_, this, WalletChanged, &RedDotService::HandleResourceChanged);
  Forget(subscribedSaveManager_, this, Loaded, &RedDotService::HandleLoadCompleted);
  Forget(subscribedBlackMarketManager_, this, NoticeChanged,
         &RedDotService::HandleAutoRefreshNoticeChanged);
}

// Reads the sources without touching the cache or raising anything. The loops stop at the first
// match, because one upgradeable building or one recruitable template is enough. The reason text
// is filled for the calls' sake and dropped.
bool RedDotService::Evaluate(RedDotType type) const {
  switch (type) {
    case RedDotType::BuildingUpgradeable: {
      const BuildingManager* buildings = buildingManager.Get();
      if (buildings == nullptr) return false;
      std::string reason;
      for (const BuildingRuntimeData& state : buildings->GetRuntimeStatesSnapshot()) {
        if (!eng::Text::IsBlank(state.buildingId) &&
            buildings->CanUpgrade(state.buildingId, reason))
          return true;
      }
      return false;
    }
    case RedDotType::RecruitAvailable: {
      const PlayerManager* roster = playerManager.Get();
      if (roster == nullptr) return false;
      std::string reason;
      for (const auto& characterTemplate : roster->SourcePlayerSOList) {
        if (characterTemplate && roster->CanRecruit(characterTemplate, reason)) return true;
      }
      return false;
    }
    case RedDotType::BlackMarketAutoRefreshed: {
      const BlackMarketManager* market = blackMarketManager.Get();
      return market != nullptr && market->HasUnviewedAutoRefresh();
    }
    case RedDotType::None:
      break;
  }
  return false;
}

void RedDotService::Refresh(RedDotType type) {
  if (type == RedDotType::None) return;
  const bool active = Evaluate(type);
  const auto it = states_.find(type);
  // A hint with no entry yet passes this test even when it is false, so its first Refresh raises.
  if (it != states_.end() && it->second == active) return;
  // Stored before raising, so a listener that calls IsActive from the event gets the new value.
  states_[type] = active;
  OnRedDotChanged.Raise(type, active);
}

void RedDotService::RefreshAll() {
  // Comes first so that handlers sit on the current sources before the hints are read from them.
  Resubscribe();
  Refresh(RedDotType::BuildingUpgradeable);
  Refresh(RedDotType::RecruitAvailable);
  Refresh(RedDotType::BlackMarketAutoRefreshed);
}

// A first query evaluates and caches without raising. If it stores true, a later Refresh that also
// finds true stays silent, so a caller should draw from the returned value.
bool RedDotService::IsActive(RedDotType type) {
  if (type == RedDotType::None) return false;
  Resubscribe();
  if (const auto it = states_.find(type); it != states_.end()) return it->second;
  const bool active = Evaluate(type);
  states_[type] = active;
  return active;
}

void RedDotService::HandleBuildingUpgraded(const std::string&, int32_t) { RefreshAll(); }
// This handler and the roster one re-evaluate a single hint and do not follow replaced sources;
// that is left to RefreshAll and IsActive.
void RedDotService::HandleWarehouseChanged() { Refresh(RedDotType::BuildingUpgradeable); }
void RedDotService::HandleOwnedCharactersChanged() { Refresh(RedDotType::RecruitAvailable); }
void RedDotService::HandleResourceChanged(ResourceType type, int64_t, int64_t) {
  // Other resource types are ignored here, so their changes alone do not update a hint.
  if (type == ResourceType::Gold) RefreshAll();
}
void RedDotService::HandleLoadCompleted() { RefreshAll(); }
void RedDotService::HandleAutoRefreshNoticeChanged() {
  Refresh(RedDotType::BlackMarketAutoRefreshed);
}

}  // namespace game
