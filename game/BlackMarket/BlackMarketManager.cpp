/*
 * Draws the market's offers, prices them and sells them for gold. A redraw clears the list, then
 * filters the item definitions into candidates for each category, picks among them at random and
 * rolls a stock count and a price for each pick. The list is filled on first need, replaced by a
 * paid refresh or after enough map entries, and changed in place by a purchase, which takes the
 * gold first and returns it if creating or storing the item fails. The map-entry counter and the
 * notice flag carry the automatic refresh from one call to the next.
 */
#include "game/BlackMarket/BlackMarketManager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "game/Buildings/BuildingManager.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/CollectionBuffService.h"
#include "game/Inventory/InventoryManager.h"
#include "game/SysResources/ResourceService.h"

namespace game {

namespace {

// Uniform index in [0, count).
const ItemData* UniformPick(const std::vector<const ItemData*>& candidates) {
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(
      eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace

void BlackMarketManager::Awake() { ClaimOrDestroySelf(false); }

void BlackMarketManager::OnDestroy() { ReleaseIfInstance(); }

// These four return null when the service was not handed over; the methods below check for that
// and answer with an empty result, a default or a failure.
InventoryManager* BlackMarketManager::Inventory() const { return inventoryManager.Get(); }
ResourceService* BlackMarketManager::Wallet() const { return resourceService.Get(); }
PlayerManager* BlackMarketManager::Roster() const { return playerManager.Get(); }
BuildingManager* BlackMarketManager::Buildings() const { return buildingManager.Get(); }

std::string BlackMarketManager::NewOfferId() const {
  return offerIdSource ? offerIdSource() : eng::Text::NewGuid();
}

void BlackMarketManager::EnsureOffers() {
  // Sold-out offers stay in the list, so a bought-out market is not refilled here. If a draw
  // yields nothing, for example without an inventory, the list stays empty and the next call tries
  // again.
  if (offers_.empty()) RegenerateOffers(false);
}

void BlackMarketManager::RegenerateOffers(bool notify) {
  // Only the manager's references are dropped: an offer that a caller still holds stays alive but
  // is no longer listed.
  offers_.clear();
  for (BlackMarketCategory category : kBlackMarketCategories) {
    AddOffers(category, settings.OfferCount(category));
  }
  if (notify) OffersChanged.Raise();
}

void BlackMarketManager::AddOffers(BlackMarketCategory category, int32_t count) {
  if (count <= 0) return;
  // Built once per category because the candidates do not change between picks. Picks are not
  // removed from it, so one item can fill several offers, each with its own id, stock and price.
  const std::vector<const ItemData*> candidates = BuildCandidates(category);
  if (candidates.empty()) return;
  for (int32_t i = 0; i < count; ++i) {
    const ItemData* pick = PickCandidate(candidates, category);
    if (!pick) continue;
    auto offer = std::make_shared<BlackMarketOffer>();
    offer->offerId = NewOfferId();
    offer->itemId = pick->itemID;
    offer->category = category;
    offer->count = RollStockCount(category);
    offer->priceGold = CalculatePrice(pick);
    offer->soldOut = false;
    offer->rollEquipmentAffixes = dynamic_cast<const EquipmentData*>(pick) != nullptr;
    offers_.push_back(std::move(offer));
  }
}

bool BlackMarketManager::IsCandidateForCategory(const ItemData* item,
                                                BlackMarketCategory category) const {
  // Quest items are ruled out before the category is looked at, so even one whose class is
  // equipment or upgrade stone cannot be sold.
  if (!item || eng::Text::IsBlank(item->itemID) || item->itemType == ItemType::QuestItem) {
    return false;
  }
  switch (category) {
    case BlackMarketCategory::BuildingMaterial:
      return item->itemType == ItemType::BuildingMaterial;
    case BlackMarketCategory::Equipment:
      // Equipment and upgrade stones are told apart by their C++ class, the other two categories
      // by itemType. BuildCandidates relies on this check for its static_cast.
      return dynamic_cast<const EquipmentData*>(item) != nullptr;
    case BlackMarketCategory::UpgradeStone:
      return dynamic_cast<const UpgradeStoneData*>(item) != nullptr;
    case BlackMarketCategory::Consumable:
      return item->itemType == ItemType::Consumable;
  }
  return false;
}

bool BlackMarketManager::IsUnlockedForShop(const ItemData* item) const {
  if (!item || !item->requiresBuildingUnlock) return true;
  const BuildingManager* buildings = Buildings();
  // Without a building manager the level cannot be checked, so items that need a building stay out
  // while all others remain on sale.
  if (!buildings) return false;
  // Unlike the map drops' gate, a blank building id is not treated as unlocked.
  return buildings->GetCurrentLevel(item->unlockBuildingId) >= item->unlockBuildingLevel;
}

// The shop follows the highest-level character in the roster, not the average: levels 3, 12 and 7
// give 12. An empty or missing roster gives 1.
int32_t BlackMarketManager::GetShopLevel() const {
  const PlayerManager* roster = Roster();
  if (!roster) return 1;
  int32_t level = 1;
  for (const auto& character : roster->playerCharacterList) {
    if (character) level = std::max(level, character->Level());
  }
  return level;
}

bool BlackMarketManager::IsEquipmentLevelSuitable(const EquipmentData* equipment,
                                                  int32_t shopLevel) const {
  if (!equipment) return false;
  // The effective level is also what CalculatePrice uses, so the level window and the surcharge
  // judge an item by the same number.
  const int32_t required = CollectionBuffService::GetEffectiveRequiredLevel(equipment);
  // With the default settings and shop level 10 the window is 8 to 12. At shop level 1 the lower
  // end would be -1 and is raised to 1, giving 1 to 3.
  const int32_t lo = std::max(1, shopLevel - settings.levelRangeBelow);
  const int32_t hi = std::max(lo, shopLevel + settings.levelRangeAbove);
  if (lo <= required && required <= hi) return true;
  // Items of the highest rarity are held to an upper limit only, and a wider one: with the
  // defaults, shop level 10 admits them up to level 15. The max keeps that limit from falling
  // below the normal window.
  return equipment->rarity == settings.highestRarity &&
         required <= std::max(hi, shopLevel + settings.rareOverLevelRangeAbove);
}

std::vector<const ItemData*> BlackMarketManager::BuildCandidates(
    BlackMarketCategory category) const {
  std::vector<const ItemData*> candidates;
  const InventoryManager* inventory = Inventory();
  if (!inventory) return candidates;

  // Collects the ids of the materials that any building's next level costs; it stays empty for the
  // other categories, so their items all get a single copy.
  eng::IdSet needed;
  if (category == BlackMarketCategory::BuildingMaterial) {
    if (const BuildingManager* buildings = Buildings()) {
      for (const auto& definition : buildings->GetDefinitionsSnapshot()) {
        if (!definition) continue;
        const BuildingLevelConfig* next = nullptr;
        // A building with no next level to offer contributes no materials.
        if (!buildings->TryGetNextLevelConfig(definition->buildingId, next)) continue;
        for (const auto& cost : next->materialCosts) {
          const auto item = cost.item.get();
          if (item && !eng::Text::IsBlank(item->itemID)) needed.insert(item->itemID);
        }
      }
    }
  }

  const auto& definitions = inventory->GetAllItemDefinitions();
  if (definitions.empty()) return candidates;
  const int32_t shopLevel = GetShopLevel();
  candidates.reserve(definitions.size() / 2);
  for (const auto& definition : definitions) {
    const ItemData* item = definition.get();
    if (!IsCandidateForCategory(item, category) || !IsUnlockedForShop(item)) continue;
    // Order matters: the category test above has already proved that the item is EquipmentData,
    // which the static_cast depends on.
    if (category == BlackMarketCategory::Equipment &&
        !IsEquipmentLevelSuitable(static_cast<const EquipmentData*>(item), shopLevel)) {
      continue;
    }
    // Repeating an entry is how the weighting works, since the later pick is uniform over the
    // list. With one needed material and one other, the list holds 3 + 1 entries and the needed
    // one is drawn 3 times in 4.
    const int copies = !needed.empty() && needed.count(item->itemID) ? 3 : 1;
    candidates.insert(candidates.end(), static_cast<size_t>(copies), item);
  }
  return candidates;
}

const ItemData* BlackMarketManager::PickCandidate(const std::vector<const ItemData*>& candidates,
                                                  BlackMarketCategory category) const {
  if (candidates.empty()) return nullptr;
  if (category == BlackMarketCategory::UpgradeStone) return PickUpgradeStoneCandidate(candidates);
  if (category == BlackMarketCategory::Equipment && settings.highestRarityEquipmentChance > 0.0f) {
    // This roll comes on top of the ordinary pick, which can also land on the highest rarity. With
    // a chance of 0.08 and 1 such item among 10 candidates, the total is 0.08 + 0.92 * 0.1, about
    // 17 percent. If there is no such item, the roll has no effect.
    if (eng::Random::Value() < settings.highestRarityEquipmentChance) {
      std::vector<const ItemData*> top;
      for (const ItemData* item : candidates) {
        if (item && item->rarity == settings.highestRarity) top.push_back(item);
      }
      if (!top.empty()) return UniformPick(top);
    }
  }
  return UniformPick(candidates);
}

// Draws by walking the candidates and subtracting weights from a roll. Weights count per stone,
// not per rarity, so two common stones at 35 take 70 shares together. For a common (35) and a rare
// (20) stone the total is 55; a roll of 40 passes the common one, leaves 5, and 5 < 20 picks the
// rare one.
const ItemData* BlackMarketManager::PickUpgradeStoneCandidate(
    const std::vector<const ItemData*>& candidates) const {
  const UpgradeStoneRarityWeights& weights = settings.upgradeStoneRarityWeights;
  int64_t total = 0;
  for (const ItemData* item : candidates) {
    // Negative weights count as 0 here and are skipped in the walk below; both loops must agree or
    // the roll would not match the total.
    if (item) total += std::max(0, weights.GetWeight(item->rarity));
  }
  if (total > 0) {
    // The sum is 64 bits wide so that many large weights cannot overflow it, but the random range
    // takes an int, hence the cap.
    const int bound = static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
    int64_t roll = eng::Random::Range(0, bound);
    for (const ItemData* item : candidates) {
      if (!item) continue;
      const int32_t weight = weights.GetWeight(item->rarity);
      if (weight <= 0) continue;
      if (roll < weight) return item;
      roll -= weight;
    }
  }
  // Reached when no candidate has a positive weight: the stones are then drawn evenly instead of
  // leaving the offer out.
  return UniformPick(candidates);
}

// Both ends are included and may come in either order: (6, 2) rolls 2 to 6. Ends below 1 are
// raised, so (0, 0) gives 1 and an offer never starts without stock.
int32_t BlackMarketManager::RollRange(BlackMarketConfigSO::IntRange range) {
  const int32_t lo = std::max(1, std::min(range.x, range.y));
  const int32_t hi = std::max(lo, std::max(range.x, range.y));
  // The upper bound of the integer range is exclusive, hence the + 1 below; at the largest int32_t
  // that addition would overflow, so the top value is given up instead.
  if (hi == std::numeric_limits<int32_t>::max()) return eng::Random::Range(lo, hi);
  return eng::Random::Range(lo, hi + 1);
}

int32_t BlackMarketManager::RollStockCount(BlackMarketCategory category) const {
  return RollRange(settings.StockRange(category));
}

int32_t BlackMarketManager::CalculatePrice(const ItemData* item) const {
  const int64_t base = std::max<int64_t>(1, item ? item->price : 1);
  const float lo =
      std::max(0.0f, std::min(settings.priceMultiplierRange.x, settings.priceMultiplierRange.y));
  const float hi =
      std::max(lo, std::max(settings.priceMultiplierRange.x, settings.priceMultiplierRange.y));
  float multiplier = eng::Random::Range(lo, hi);
  if (const auto* equipment = dynamic_cast<const EquipmentData*>(item)) {
    // Only levels above the shop level add to the multiplier. At the default 0.1 per level,
    // equipment 3 levels above adds about 0.3; equipment at or below the shop level adds nothing.
    const int32_t over =
        std::max(0, CollectionBuffService::GetEffectiveRequiredLevel(equipment) - GetShopLevel());
    multiplier += settings.overLevelPriceBonusPerLevel * static_cast<float>(over);
  }
  // Wide arithmetic and a cap: a huge authored price must never wrap to a free offer.
  const double price = std::ceil(static_cast<double>(multiplier) * static_cast<double>(base));
  constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
  // Written as a negated comparison so that NaN, which compares false with everything, also ends
  // at the cap and never reaches the integer cast.
  if (!(price < kMax)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::max(0.0, price));
}

bool BlackMarketManager::TryRefresh(std::string& reason) {
  reason.clear();
  ResourceService* wallet = Wallet();
  if (!wallet) {
    reason = "资源服务不存在。";
    return false;
  }
  const int32_t cost = RefreshCostGold();
  if (!wallet->CanAfford(ResourceType::Gold, cost)) {
    reason = "金钱不足。";
    return false;
  }
  // The spend can still fail after the affordability check, so its result decides. The redraw
  // comes after it, and a failed payment leaves the old offers in place.
  if (!wallet->TrySpend(ResourceType::Gold, cost, "BlackMarketRefresh")) {
    reason = "刷新失败：扣除金钱失败。";
    return false;
  }
  RegenerateOffers(true);
  // A paid refresh also restarts the count towards the next automatic one.
  mapEntriesSinceAutoRefresh_ = 0;
  return true;
}

void BlackMarketManager::NotifyBattleMapEntered() {
  // Fills an empty list quietly before counting, so the first entries of a new game already have
  // offers. With a threshold of 4, entries 1 to 3 only count and the 4th redraws and resets the
  // counter.
  EnsureOffers();
  ++mapEntriesSinceAutoRefresh_;
  if (mapEntriesSinceAutoRefresh_ < std::max(1, settings.mapEntriesPerAutoRefresh)) return;
  mapEntriesSinceAutoRefresh_ = 0;
  RegenerateOffers(true);
  if (settings.notifyAutoRefresh) {
    hasUnviewedAutoRefresh_ = true;
    NotifyAutoRefreshNoticeChanged();
  }
}

void BlackMarketManager::MarkAutoRefreshViewed() {
  // Raising only on a real change lets screens call this each time they open without waking
  // listeners for nothing.
  if (!hasUnviewedAutoRefresh_) return;
  hasUnviewedAutoRefresh_ = false;
  NotifyAutoRefreshNoticeChanged();
}

// The settings must be in place before this call, because the clamp reads the threshold: with 4, a
// saved 9 becomes 3 and the next entry refreshes. Listeners are told even if the flag is
// unchanged.
void BlackMarketManager::RestoreAutoRefreshProgress(int32_t entriesSinceAutoRefresh,
                                                    bool unviewedAutoRefresh) {
  // Past the refresh threshold the next entry refreshes either way; a larger count would only
  // overflow when counted on.
  const int32_t due = std::max(1, settings.mapEntriesPerAutoRefresh) - 1;
  mapEntriesSinceAutoRefresh_ = std::clamp(entriesSinceAutoRefresh, 0, due);
  hasUnviewedAutoRefresh_ = unviewedAutoRefresh;
  NotifyAutoRefreshNoticeChanged();
}

void BlackMarketManager::NotifyAutoRefreshNoticeChanged() {
  AutoRefreshNoticeChanged.Raise();
  if (autoRefreshNoticeHook) autoRefreshNoticeHook();
}

// Checks run first and change nothing; after that come payment, creation, storage and stock, in
// that order. On failure the reason says why and the stock is untouched, on success it is empty.
bool BlackMarketManager::TryBuy(const OfferPtr& offer, std::string& reason) {
  reason.clear();
  if (!offer || eng::Text::IsBlank(offer->itemId)) {
    reason = "商品无效。";
    return false;
  }
  if (offer->soldOut || offer->count < 1) {
    reason = "商品已售罄。";
    return false;
  }
  InventoryManager* inventory = Inventory();
  std::shared_ptr<ItemData> definition;
  if (!inventory || !inventory->TryFindItemById(offer->itemId, definition) || !definition) {
    reason = "找不到商品定义。";
    return false;
  }
  ResourceService* wallet = Wallet();
  if (!wallet) {
    reason = "资源服务不存在。";
    return false;
  }
  // Taken once, so the check, the payment and a rollback all use the same amount.
  const int64_t amount = std::max(0, offer->priceGold);
  if (!wallet->CanAfford(ResourceType::Gold, amount)) {
    reason = "金钱不足。";
    return false;
  }
  if (!wallet->TrySpend(ResourceType::Gold, amount, "BlackMarketBuy:" + offer->itemId)) {
    reason = "购买失败：扣除金钱失败。";
    return false;
  }
  auto item = inventory->CreateRuntimeFromDefinition(definition, offer->rollEquipmentAffixes);
  if (!item) {
    wallet->Add(ResourceType::Gold, amount, "BlackMarketBuyRollback:" + offer->itemId);
    reason = "创建物品失败。";
    return false;
  }
  // An offer's count is its stock, not a bundle size, so each purchase hands over a single unit.
  item->SetCount(1);
  if (!inventory->TryStoreInWarehouse(item)) {
    wallet->Add(ResourceType::Gold, amount, "BlackMarketBuyRollback:" + offer->itemId);
    reason = "仓库空间不足。";
    return false;
  }
  // The stock drops only once the item is in the warehouse. A stock of 2 goes to 1 and stays on
  // sale; the next purchase makes it 0 and sets soldOut.
  offer->count = std::max(0, offer->count - 1);
  offer->soldOut = offer->count < 1;
  OffersChanged.Raise();
  return true;
}

BlackMarketManager::OfferList BlackMarketManager::GetOffersByCategory(
    BlackMarketCategory category) {
  EnsureOffers();
  OfferList list;
  for (const auto& offer : offers_) {
    // The list shares the manager's offer objects, so a later purchase shows in lists handed out
    // earlier.
    if (offer && offer->category == category) list.push_back(offer);
  }
  return list;
}

bool BlackMarketManager::TryGetItem(const BlackMarketOffer* offer,
                                    std::shared_ptr<ItemData>& item) const {
  // Cleared first, so a failure on a null offer or a missing inventory does not leave the caller's
  // old item behind.
  item.reset();
  const InventoryManager* inventory = Inventory();
  if (!offer || !inventory) return false;
  return inventory->TryFindItemById(offer->itemId, item) && item;
}

}  // namespace game
