/*
 * Puts the black market through its rules: which items may be offered, what they cost, which
 * candidate is picked, how a purchase moves gold, stock and goods, and when the offers refresh.
 * The helpers add items straight to the inventory's item list, from which the market builds its
 * candidates, so items must exist before candidates or offers are built. Chance is pinned either
 * by scripting the exact draws or by seeding a scope. The market's two notifications bump counters
 * that the tests compare.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/BlackMarket/BlackMarketManager.h"
#include "game/Characters/PlayerManager.h"
#include "game/Equips/EquipmentData.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/Inventory/ConsumableItemData.h"
#include "tests/game/Buildings/BaseFixture.h"
#include "tests/game/Characters/CharacterTestKit.h"

namespace game::basetest {
namespace {

class BlackMarket : public BaseFixture {
 protected:
  void SetUp() override {
    BaseFixture::SetUp();
    market = &GetScene().CreateObject("Market").AddComponent<BlackMarketManager>();
    market->inventoryManager = inventory;
    market->resourceService = wallet;
    market->buildingManager = buildings;
    // Predictable ids, offer1, offer2 and so on. The counter is not reset when offers are
    // regenerated, and the seeded generation test relies on that.
    market->offerIdSource = [this] { return "offer" + std::to_string(++idCount); };
    market->OffersChanged.Add([this] { ++offersChanged; });
    market->AutoRefreshNoticeChanged.Add([this] { ++notices; });
  }

  // The same string becomes asset id, item id and name. The returned pointer is the very object in
  // the inventory's list, so gates or prices a test sets afterwards are seen by the market. List
  // order matters too: the expected candidate lists follow it.
  template <class T>
  std::shared_ptr<T> Item(const std::string& id, ItemType type, int price = 10,
                          Rarity rarity = Rarity::Common) {
    auto d = std::make_shared<T>();
    d->id = d->itemID = d->name = id;
    d->itemType = type;
    d->price = price;
    d->rarity = rarity;
    inventory->ItemList.push_back(d);
    return d;
  }
  std::shared_ptr<EquipmentData> Gear(const std::string& id, int required,
                                      Rarity rarity = Rarity::Common) {
    auto d = Item<EquipmentData>(id, ItemType::Equipment, 100, rarity);
    d->requiredLevel = required;
    return d;
  }
  // Builds a roster of two characters, at level 1 and at the given level, and hands it to the
  // market. With 10 the shop level is expected to be 10, so it follows the strongest member, not
  // the first one or the average.
  void ShopLevel(int level) {
    auto& roster = GetScene().CreateObject("Roster").AddComponent<PlayerManager>();
    market->playerManager = &roster;
    roster.playerCharacterList.push_back(testkit::Kit::Runtime(kit.Template("a"), 1));
    roster.playerCharacterList.push_back(testkit::Kit::Runtime(kit.Template("b"), level));
  }
  static std::vector<std::string> Ids(const std::vector<const ItemData*>& list) {
    std::vector<std::string> ids;
    for (const ItemData* item : list) ids.push_back(item->itemID);
    return ids;
  }
  // A hand-made offer that is not in the market's own list; the purchase tests pass it to TryBuy
  // directly. Affix rolls are off, so buying it asks for none.
  BlackMarketManager::OfferPtr Offer(const std::string& itemId, int count, int price) {
    auto offer = std::make_shared<BlackMarketOffer>();
    offer->itemId = itemId;
    offer->count = count;
    offer->priceGold = price;
    offer->rollEquipmentAffixes = false;
    return offer;
  }

  BlackMarketManager* market = nullptr;
  testkit::Kit kit;
  int idCount = 0;
  int offersChanged = 0;
  int notices = 0;
};

TEST_F(BlackMarket, CandidatesFollowCategoryGateAndNeed) {
  auto brick = Item<BuildingMaterialItemData>("brick", ItemType::BuildingMaterial);
  auto tile = Item<BuildingMaterialItemData>("tile", ItemType::BuildingMaterial);
  // A quest item fits none of the categories queried below and must not turn up in their lists.
  Item<ItemData>("beacon", ItemType::QuestItem);
  auto gatedNoBuilding = Item<BuildingMaterialItemData>("nobuilding", ItemType::BuildingMaterial);
  gatedNoBuilding->requiresBuildingUnlock = true;
  // A gate with a level but no building id can't be met, so this item stays out.
  gatedNoBuilding->unlockBuildingLevel = 1;
  auto gatedZero = Item<BuildingMaterialItemData>("zero", ItemType::BuildingMaterial);
  gatedZero->requiresBuildingUnlock = true;
  // A required level of 0 leaves the gate open even though the flag is set and no building is
  // named.
  gatedZero->unlockBuildingLevel = 0;
  auto gatedHall = Item<BuildingMaterialItemData>("hallgated", ItemType::BuildingMaterial);
  gatedHall->requiresBuildingUnlock = true;
  gatedHall->unlockBuildingId = "hall";
  // Shut while the hall is at level 1, open once it reaches 2.
  gatedHall->unlockBuildingLevel = 2;
  Item<ConsumableItemData>("bandage", ItemType::Consumable);
  Item<UpgradeStoneData>("stone", ItemType::Miscellaneous);

  // The next level of the hall needs tiles (by id, any case): they come three times.
  auto tileUpper = std::make_shared<BuildingMaterialItemData>();
  // A separate object in upper case, so the need can only be matched through the id, ignoring
  // case, and not through the pointer.
  tileUpper->itemID = "TILE";
  Use({Building("hall", {Level(1, 0), Level(2, 0, {}, {Cost(tileUpper, 1)})})},
      {{"hall", 1, true}});
  EXPECT_EQ(Ids(market->BuildCandidates(BlackMarketCategory::BuildingMaterial)),
            (std::vector<std::string>{"brick", "tile", "tile", "tile", "zero"}));
  EXPECT_EQ(Ids(market->BuildCandidates(BlackMarketCategory::Consumable)),
            (std::vector<std::string>{"bandage"}));
  EXPECT_EQ(Ids(market->BuildCandidates(BlackMarketCategory::UpgradeStone)),
            (std::vector<std::string>{"stone"}));

  // At its top level nothing is needed, and the gated material is open.
  buildings->LoadRuntimeStates({{"hall", 2, true}});
  EXPECT_EQ(Ids(market->BuildCandidates(BlackMarketCategory::BuildingMaterial)),
            (std::vector<std::string>{"brick", "tile", "zero", "hallgated"}));
}

TEST_F(BlackMarket, EquipmentWindowAroundTheShopLevel) {
  ShopLevel(10);
  // Ordinary gear is offered from two levels below the shop to two above: at shop level 10, 8 and
  // 12 are just inside, 7 and 13 just outside.
  for (int required : {7, 8, 12, 13}) Gear("c" + std::to_string(required), required);
  // Legendary gear has a wider window: 3, 13 and 15 pass and 16 does not, so it reaches five
  // levels above the shop.
  for (int required : {3, 13, 15, 16})
    Gear("l" + std::to_string(required), required, Rarity::Legendary);
  EXPECT_EQ(market->GetShopLevel(), 10);
  EXPECT_EQ(Ids(market->BuildCandidates(BlackMarketCategory::Equipment)),
            (std::vector<std::string>{"c8", "c12", "l3", "l13", "l15"}));
}

TEST_F(BlackMarket, PricesFromScriptedMultipliers) {
  ShopLevel(10);
  auto plain = Item<ItemData>("plain", ItemType::Consumable, 40);
  auto free = Item<ItemData>("free", ItemType::Consumable, 0);
  // Doubling or tripling this no longer fits in 32 bits, so the price has to be capped rather than
  // wrap round.
  auto huge = Item<ItemData>("huge", ItemType::Consumable, std::numeric_limits<int32_t>::max());
  auto gear = Gear("gear", 15);
  gear->price = 40;
  struct Case {
    const char* name;
    const ItemData* item;
    eng::Vector2 range;
    double draw;
    int32_t price;
  };
  // The scripted draw is the multiplier itself, not a fraction of the range. 40 x 2.37 = 94.8
  // becomes 95. The gear needs level 15 in a level 10 shop, which adds 0.5: 40 x (2.0 + 0.5) =
  // 100.
  const std::vector<Case> cases = {
      {"base 40 at 2.37", plain.get(), {2, 3}, 2.37, 95},
      {"price 0 counts as 1", free.get(), {2, 3}, 3.0, 3},
      {"five levels over the shop add 0.5", gear.get(), {2, 3}, 2.0, 100},
      {"a huge price is capped, not free",
       huge.get(),
       {2, 3},
       3.0,
       std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    market->settings.priceMultiplierRange = c.range;
    eng::Random::Script({c.draw});
    EXPECT_EQ(market->CalculatePrice(c.item), c.price);
  }
  // Reversed and negative ranges: the draw lands inside the normalised range.
  eng::RandomScope scope(7);
  // The free item counts as price 1, so its price equals the rounded multiplier and must stay
  // within 2 and 3 although the bounds are swapped.
  market->settings.priceMultiplierRange = {3, 2};
  for (int i = 0; i < 50; ++i) {
    const int32_t price = market->CalculatePrice(free.get());
    EXPECT_GE(price, 2);
    EXPECT_LE(price, 3);
  }
  // The upper end is 1, so an item of 40 costs 40 at most, and the negative end must not lead to a
  // price below 0.
  market->settings.priceMultiplierRange = {-4, 1};
  for (int i = 0; i < 50; ++i) {
    const int32_t price = market->CalculatePrice(plain.get());
    EXPECT_GE(price, 0);
    EXPECT_LE(price, 40);
  }
}

TEST_F(BlackMarket, StonePicksFollowWeightsAndTopRarityFallsBack) {
  auto common = Item<UpgradeStoneData>("common", ItemType::Miscellaneous, 10, Rarity::Common);
  auto rare = Item<UpgradeStoneData>("rare", ItemType::Miscellaneous, 10, Rarity::Rare);
  auto legendary =
      Item<UpgradeStoneData>("legendary", ItemType::Miscellaneous, 10, Rarity::Legendary);
  const auto stones = market->BuildCandidates(BlackMarketCategory::UpgradeStone);
  ASSERT_EQ(stones.size(), 3u);  // weights 35 + 20 + 2
  // The weights add up in list order: rolls 0 to 34 give common, 35 to 54 rare, and 55 and 56
  // legendary. The rolls chosen sit on both sides of each border.
  for (auto [roll, expected] : std::vector<std::pair<double, std::string>>{
           {0, "common"}, {34, "common"}, {35, "rare"}, {54, "rare"}, {55, "legendary"}}) {
    eng::Random::Script({roll});
    EXPECT_EQ(market->PickCandidate(stones, BlackMarketCategory::UpgradeStone)->itemID, expected)
        << roll;
  }
  // With no weight at all the pick becomes a plain index into the list, so 1 means the second
  // stone. Under the weights above, the same draw would have given common.
  market->settings.upgradeStoneRarityWeights = {0, 0, 0, 0, 0};
  eng::Random::Script({1});
  EXPECT_EQ(market->PickCandidate(stones, BlackMarketCategory::UpgradeStone)->itemID, "rare");

  // The top-rarity draw succeeds but no equipment candidate is legendary: a pick among all.
  auto a = Gear("a", 1);
  auto b = Gear("b", 1);
  const auto gear = market->BuildCandidates(BlackMarketCategory::Equipment);
  // The first value passes the top-rarity chance; the second is the index used when no legendary
  // is found, and 1 is the second of the two items.
  eng::Random::Script({0.01, 1});
  EXPECT_EQ(market->PickCandidate(gear, BlackMarketCategory::Equipment)->itemID, "b");
  // An empty script shows that both draws were really asked for.
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u);
}

TEST_F(BlackMarket, SeededGenerationFillsEveryCategoryWithinBounds) {
  // Four items per category are fewer than the six material and six equipment offers expected
  // below, so the same item may be offered more than once.
  for (int i = 0; i < 4; ++i) {
    Item<BuildingMaterialItemData>("brick" + std::to_string(i), ItemType::BuildingMaterial, 8);
    Item<ConsumableItemData>("potion" + std::to_string(i), ItemType::Consumable, 20);
    Item<UpgradeStoneData>("stone" + std::to_string(i), ItemType::Miscellaneous, 100);
    Gear("gear" + std::to_string(i), 1);
  }
  // Seeds afresh on each run, so two runs must give the same list. Offer ids are left out of the
  // text because they differ between runs by design.
  auto generate = [this] {
    eng::RandomScope scope(42);
    market->RegenerateOffers(true);
    std::vector<std::string> out;
    for (const auto& o : market->Offers()) {
      out.push_back(o->itemId + ":" + std::to_string(o->count) + ":" +
                    std::to_string(o->priceGold));
    }
    return out;
  };
  const auto first = generate();
  EXPECT_EQ(first, generate());
  EXPECT_EQ(offersChanged, 2);
  std::map<BlackMarketCategory, int> perCategory;
  for (const auto& offer : market->Offers()) {
    ++perCategory[offer->category];
    const auto range = market->settings.StockRange(offer->category);
    // The stock range may be written in either order, hence min and max.
    EXPECT_GE(offer->count, std::min(range.x, range.y));
    EXPECT_LE(offer->count, std::max(range.x, range.y));
    std::shared_ptr<ItemData> item;
    ASSERT_TRUE(market->TryGetItem(offer.get(), item));
    // The base prices are whole numbers, so rounding can't push a price outside two to three times
    // the base. The gear needs only level 1 and gets no surcharge for its level.
    EXPECT_GE(offer->priceGold, 2 * item->price);
    EXPECT_LE(offer->priceGold, 3 * item->price);
    EXPECT_EQ(offer->rollEquipmentAffixes, offer->category == BlackMarketCategory::Equipment);
    EXPECT_FALSE(offer->soldOut);
  }
  EXPECT_EQ(perCategory,
            (std::map<BlackMarketCategory, int>{{BlackMarketCategory::BuildingMaterial, 6},
                                                {BlackMarketCategory::Equipment, 6},
                                                {BlackMarketCategory::UpgradeStone, 4},
                                                {BlackMarketCategory::Consumable, 4}}));
  // The first run used up offer1 to offer20, one for each of the 6 + 6 + 4 + 4 offers.
  EXPECT_EQ(market->Offers().front()->offerId, "offer21");  // every offer gets a new id
}

TEST_F(BlackMarket, BuyingTable) {
  auto brick = Item<BuildingMaterialItemData>("brick", ItemType::BuildingMaterial);
  struct Case {
    const char* name;
    BlackMarketManager::OfferPtr offer;
    int64_t gold;
    bool ok;
    const char* reason;
    int64_t goldAfter;
    int countAfter;
  };
  auto soldOut = Offer("brick", 1, 5);
  // There is still one unit in stock, so the flag alone must block the sale.
  soldOut->soldOut = true;
  // One purchase takes one unit at the offer's price: two units at 30 leave 70 gold and one unit.
  // The row that is too dear misses by a single coin. For the missing offer the last column is not
  // read.
  const std::vector<Case> cases = {
      {"no offer", nullptr, 100, false, "商品无效。", 100, 0},
      {"blank item id", Offer(" ", 1, 5), 100, false, "商品无效。", 100, 1},
      {"sold out", soldOut, 100, false, "商品已售罄。", 100, 1},
      {"no stock", Offer("brick", 0, 5), 100, false, "商品已售罄。", 100, 0},
      {"unknown item", Offer("ghost", 1, 5), 100, false, "找不到商品定义。", 100, 1},
      {"too dear", Offer("brick", 2, 101), 100, false, "金钱不足。", 100, 2},
      {"bought", Offer("brick", 2, 30), 100, true, "", 70, 1},
      {"last unit", Offer("brick", 1, 30), 100, true, "", 70, 0},
      {"price 0 moves no gold", Offer("brick", 1, 0), 100, true, "", 100, 0},
      {"negative price moves no gold", Offer("brick", 1, -50), 100, true, "", 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wallet->Set(ResourceType::Gold, c.gold);
    // Bricks pile up from row to row, so ownership is compared with the count just before the
    // purchase.
    const int owned = Owned(brick);
    offersChanged = 0;
    // A leftover text shows that the reason is overwritten even on success, when it must come back
    // empty.
    std::string reason = "stale";
    EXPECT_EQ(market->TryBuy(c.offer, reason), c.ok);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(wallet->Get(ResourceType::Gold), c.goldAfter);
    EXPECT_EQ(Owned(brick), owned + (c.ok ? 1 : 0));
    EXPECT_EQ(offersChanged, c.ok ? 1 : 0);
    if (c.offer) {
      EXPECT_EQ(c.offer->count, c.countAfter);
      // A refused purchase leaves the flag as it was: the row without stock is reported as sold
      // out, yet its flag stays false. Selling the last unit sets it.
      EXPECT_EQ(c.offer->soldOut, c.offer == soldOut || (c.ok && c.countAfter == 0));
    }
  }
}

TEST_F(BlackMarket, FullWarehouseRefundsAndKeepsTheStock) {
  auto brick = Item<BuildingMaterialItemData>("brick", ItemType::BuildingMaterial);
  for (int i = 0; i < 8; ++i) Own(brick, 1);  // one 4 x 2 page
  wallet->Set(ResourceType::Gold, 100);
  // 100 gold covers the price of 40, so the refusal can only come from the full warehouse.
  auto offer = Offer("brick", 3, 40);
  std::string reason;
  EXPECT_FALSE(market->TryBuy(offer, reason));
  EXPECT_EQ(reason, "仓库空间不足。");
  // The test sees only the net result: after the refusal the gold is whole again, the stock is
  // untouched and no change is announced.
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 100);
  EXPECT_EQ(offer->count, 3);
  EXPECT_FALSE(offer->soldOut);
  EXPECT_EQ(offersChanged, 0);
  EXPECT_EQ(Owned(brick), 8);

  // Removed at once, so the next call already finds the service gone. That reason is then given
  // although the warehouse is still full, so the service is checked before space.
  GetScene().DestroyImmediate(wallet->GetGameObject());
  EXPECT_FALSE(market->TryBuy(offer, reason));
  EXPECT_EQ(reason, "资源服务不存在。");
  EXPECT_FALSE(market->TryRefresh(reason));
  EXPECT_EQ(reason, "资源服务不存在。");
}

TEST_F(BlackMarket, RefreshByGoldAndByMapEntries) {
  // The only item in the list, so the other categories have no candidates and the market holds
  // just the four consumable offers.
  Item<ConsumableItemData>("potion", ItemType::Consumable);
  wallet->Set(ResourceType::Gold, 150);

  // The first entry generates quietly and counts as one.
  market->NotifyBattleMapEntered();
  EXPECT_EQ(market->Offers().size(), 4u);
  EXPECT_EQ(offersChanged, 0);
  market->NotifyBattleMapEntered();
  market->NotifyBattleMapEntered();
  EXPECT_EQ(market->MapEntriesSinceAutoRefresh(), 3);

  // A paid refresh resets the counter and leaves the notice alone.
  std::string reason;
  ASSERT_TRUE(market->TryRefresh(reason));
  // A paid refresh costs 100, so 150 leaves 50, which is too little for the second attempt.
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 50);
  EXPECT_EQ(offersChanged, 1);
  EXPECT_EQ(market->MapEntriesSinceAutoRefresh(), 0);
  EXPECT_FALSE(market->TryRefresh(reason));
  EXPECT_EQ(reason, "金钱不足。");
  EXPECT_EQ(wallet->Get(ResourceType::Gold), 50);

  // Counting starts again from 0 after the paid refresh, so three entries are not yet enough.
  for (int i = 0; i < 3; ++i) market->NotifyBattleMapEntered();
  EXPECT_EQ(offersChanged, 1);
  EXPECT_EQ(notices, 0);
  market->NotifyBattleMapEntered();  // the fourth entry
  EXPECT_EQ(offersChanged, 2);
  EXPECT_TRUE(market->HasUnviewedAutoRefresh());
  EXPECT_EQ(notices, 1);
  // Only the first call changes the state, so two calls add a single notice.
  market->MarkAutoRefreshViewed();
  market->MarkAutoRefreshViewed();
  EXPECT_FALSE(market->HasUnviewedAutoRefresh());
  EXPECT_EQ(notices, 2);

  // An interval of 0 behaves like 1: every entry refreshes, and two entries give two changes.
  for (int every : {0, 1}) {
    market->settings.mapEntriesPerAutoRefresh = every;
    offersChanged = 0;
    market->NotifyBattleMapEntered();
    market->NotifyBattleMapEntered();
    EXPECT_EQ(offersChanged, 2) << every;
  }
  market->settings.notifyAutoRefresh = false;
  // The loop above left an unviewed refresh behind. Clearing it may raise a notice itself, so the
  // counter is set to 0 only afterwards.
  market->MarkAutoRefreshViewed();
  notices = 0;
  // The interval is still 1 from the loop, so this entry is due for a refresh; with notices off it
  // must raise neither the flag nor the counter.
  market->NotifyBattleMapEntered();
  EXPECT_FALSE(market->HasUnviewedAutoRefresh());
  EXPECT_EQ(notices, 0);

  // A negative saved count is lifted to 0, and restoring the unviewed flag raises a notice.
  market->RestoreAutoRefreshProgress(-3, true);
  EXPECT_EQ(market->MapEntriesSinceAutoRefresh(), 0);
  EXPECT_TRUE(market->HasUnviewedAutoRefresh());
  EXPECT_EQ(notices, 1);
}

TEST_F(BlackMarket, DefaultOfferIdsAreDistinct32HexDigits) {
  Item<ConsumableItemData>("potion", ItemType::Consumable);
  // Without a source the market makes its own ids.
  market->offerIdSource = nullptr;
  market->RegenerateOffers(false);
  std::set<std::string> ids;
  for (const auto& offer : market->Offers()) {
    EXPECT_EQ(offer->offerId.size(), 32u);
    EXPECT_EQ(offer->offerId.find_first_not_of("0123456789abcdef"), std::string::npos);
    ids.insert(offer->offerId);
  }
  // One id for each of the four consumable offers; a repeated id would make the set smaller.
  EXPECT_EQ(ids.size(), 4u);
}

}  // namespace
}  // namespace game::basetest
