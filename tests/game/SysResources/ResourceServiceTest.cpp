/*
 * Checks the bookkeeping of the resource service: a balance per type that stays between zero and
 * an optional cap, and an event carrying type, old and new value. The fixture records the events
 * of the service it makes, and tests clear that record after setup so that a comparison covers
 * only the calls that matter. A refused call has to leave both balance and record untouched.
 * Further tests cover start rules, 64-bit limits, batches and the rule of one live service.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/SysResources/ResourceService.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

using Change = std::tuple<ResourceType, int64_t, int64_t>;

class ResourceServiceTest : public EngineFixture {
 protected:
  // Without rules the service gets a null config: balances start at 0 and have no cap but the
  // 64-bit range.
  ResourceService& Make(std::vector<ResourceRule> rules = {}) {
    std::shared_ptr<ResourceConfigSO> config;
    if (!rules.empty()) {
      config = std::make_shared<ResourceConfigSO>();
      config->rules = std::move(rules);
    }
    auto& service =
        GetScene().CreateObject("ResourceService").AddComponent<ResourceService>(config);
    service.OnResourceChanged.Add(
        [this](ResourceType t, int64_t o, int64_t n) { changes.emplace_back(t, o, n); });
    return service;
  }

  // Events in the order raised. Set calls used as setup land here too, hence the clear() after
  // them.
  std::vector<Change> changes;
};

TEST_F(ResourceServiceTest, SpendAndAddFollowTheRules) {
  auto& s = Make();
  EXPECT_EQ(ResourceService::Instance(), &s);
  EXPECT_EQ(s.Get(ResourceType::Gold), 0);

  // Spending zero or less succeeds but does nothing, so it raises no event.
  EXPECT_TRUE(s.TrySpend(ResourceType::Gold, 0, "r"));
  EXPECT_TRUE(s.TrySpend(ResourceType::Gold, -5, "r"));
  EXPECT_TRUE(changes.empty());

  // Adding 0 does raise an event, with equal old and new values, whereas Set to the current value
  // stays silent.
  EXPECT_TRUE(s.Add(ResourceType::Gold, 0, "r"));
  EXPECT_EQ(changes, (std::vector<Change>{{ResourceType::Gold, 0, 0}}));
  changes.clear();

  s.Set(ResourceType::Gold, 20);
  changes.clear();
  // 20 - 30 would fall below zero, so the add is refused whole instead of stopping at 0.
  EXPECT_FALSE(s.Add(ResourceType::Gold, -30, "r"));
  EXPECT_FALSE(s.TrySpend(ResourceType::Gold, 21, "r"));
  EXPECT_FALSE(s.CanAfford(ResourceType::Gold, 21));
  EXPECT_TRUE(s.CanAfford(ResourceType::Gold, 20));
  // A negative price counts as affordable, in line with TrySpend accepting it.
  EXPECT_TRUE(s.CanAfford(ResourceType::Gold, -3));
  EXPECT_EQ(s.Get(ResourceType::Gold), 20);
  EXPECT_TRUE(changes.empty());

  s.Set(ResourceType::Gold, 50);
  changes.clear();
  EXPECT_TRUE(s.Add(ResourceType::Gold, -30, "r"));
  EXPECT_EQ(changes, (std::vector<Change>{{ResourceType::Gold, 50, 20}}));
  // Handlers see the new balance already.
  int64_t seen = -1;
  s.OnResourceChanged.Add(
      [&](ResourceType, int64_t, int64_t) { seen = s.Get(ResourceType::Gold); });
  // Spending the whole balance is allowed. The 0 it leaves differs from the -1 that seen starts
  // with, so a handler that never ran would show.
  EXPECT_TRUE(s.TrySpend(ResourceType::Gold, 20, "Recruit:hero"));
  EXPECT_EQ(seen, 0);
}

TEST_F(ResourceServiceTest, CapRefusesAddsAndClampsSets) {
  // A rule reads type, start value, cap.
  auto& s = Make({{ResourceType::Gold, 900, 1000}});
  EXPECT_EQ(s.Get(ResourceType::Gold), 900);
  EXPECT_TRUE(changes.empty());  // the start value raises nothing

  // 900 + 200 passes the cap of 1000, and nothing is added, not even the 100 that would fit.
  // Exactly 100 then lands on the cap and is accepted.
  EXPECT_FALSE(s.Add(ResourceType::Gold, 200, "r"));
  EXPECT_EQ(s.Get(ResourceType::Gold), 900);
  EXPECT_TRUE(s.Add(ResourceType::Gold, 100, "r"));
  EXPECT_EQ(s.Get(ResourceType::Gold), 1000);
  EXPECT_FALSE(s.Add(ResourceType::Gold, 1, "r"));

  changes.clear();
  s.Set(ResourceType::Gold, 1000);  // unchanged: no event
  EXPECT_TRUE(changes.empty());
  // Set clamps where Add refuses. 5000 becomes 1000, which is already the balance, so no event
  // follows; -7 becomes 0, which leaves the single event from 1000 to 0.
  s.Set(ResourceType::Gold, 5000);
  EXPECT_EQ(s.Get(ResourceType::Gold), 1000);
  s.Set(ResourceType::Gold, -7);
  EXPECT_EQ(s.Get(ResourceType::Gold), 0);
  EXPECT_EQ(changes, (std::vector<Change>{{ResourceType::Gold, 1000, 0}}));
  // Other currencies have no cap.
  EXPECT_TRUE(s.Add(ResourceType::Diamond, kMax, "r"));
}

TEST_F(ResourceServiceTest, ConfigRules) {
  // The later rule of a type wins; a cap of 0 or less caps nothing; start values are clamped.
  auto& s = Make({{ResourceType::Gold, 10, 50},
                  {ResourceType::Energy, 7, 0},
                  {ResourceType::Gold, 300, 200},
                  {ResourceType::Token, -4, -1}});
  // The second gold rule replaces the first, and its start value of 300 is cut to its own cap of
  // 200.
  EXPECT_EQ(s.Get(ResourceType::Gold), 200);
  EXPECT_EQ(s.Get(ResourceType::Energy), 7);
  EXPECT_EQ(s.Get(ResourceType::Token), 0);
  EXPECT_TRUE(s.Add(ResourceType::Energy, 1000000, "r"));
  EXPECT_TRUE(s.Add(ResourceType::Token, 1000000, "r"));
  EXPECT_FALSE(s.Add(ResourceType::Gold, 1, "r"));
  // Running the setup again would put Energy back to 7 and lose the million added.
  s.InitializeIfNeeded();  // only once
  EXPECT_EQ(s.Get(ResourceType::Energy), 1000007);

  ResourceConfigSO config;
  config.rules = {{ResourceType::Diamond, 1, 2}, {ResourceType::Diamond, 3, 4}};
  ResourceRule rule;
  // The config's own lookup returns the first matching rule, unlike the service, where the later
  // one wins.
  EXPECT_TRUE(config.TryGetRule(ResourceType::Diamond, rule));
  EXPECT_EQ(rule.initialValue, 1);
  // A miss also resets the output, so no cap from the earlier hit remains in it.
  EXPECT_FALSE(config.TryGetRule(ResourceType::Gold, rule));
  EXPECT_EQ(rule.maxValue, 0);
}

TEST_F(ResourceServiceTest, SixtyFourBitEdgesNeverWrap) {
  auto& s = Make();
  // One below the maximum, so adding 2 already passes the 64-bit range.
  s.Set(ResourceType::Gold, kMax - 1);
  changes.clear();
  EXPECT_FALSE(s.Add(ResourceType::Gold, kMax, "r"));
  EXPECT_FALSE(s.Add(ResourceType::Gold, 2, "r"));
  // kMin has no positive counterpart in 64 bits, so code that negated it to treat it as a spend
  // would overflow. The true sum is -2, hence the refusal.
  EXPECT_FALSE(s.Add(ResourceType::Gold, kMin, "r"));
  EXPECT_FALSE(s.TrySpend(ResourceType::Gold, kMax, "r"));
  EXPECT_EQ(s.Get(ResourceType::Gold), kMax - 1);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(s.Add(ResourceType::Gold, 1, "r"));
  EXPECT_EQ(s.Get(ResourceType::Gold), kMax);
  // -kMax does fit in 64 bits and brings the full balance to exactly 0.
  EXPECT_TRUE(s.Add(ResourceType::Gold, -kMax, "r"));
  EXPECT_EQ(s.Get(ResourceType::Gold), 0);
}

TEST_F(ResourceServiceTest, BatchIsAllOrNothing) {
  auto& s = Make({{ResourceType::Gold, 100, 1000}});
  EXPECT_TRUE(s.TryApplyBatch({}, "r"));
  // Each gold entry alone would fit the balance of 100, but together they take 110. The diamonds
  // between them must not be applied either.
  std::vector<ResourceCost> tooMuch = {
      {ResourceType::Gold, -50}, {ResourceType::Diamond, 5}, {ResourceType::Gold, -60}};
  EXPECT_FALSE(s.TryApplyBatch(tooMuch, "r"));
  EXPECT_EQ(s.Get(ResourceType::Gold), 100);
  EXPECT_EQ(s.Get(ResourceType::Diamond), 0);
  EXPECT_TRUE(changes.empty());

  // Only the sums count, so an intermediate overflow is fine; Energy sums to 0 and raises nothing.
  std::vector<ResourceCost> fine = {{ResourceType::Gold, -50},  {ResourceType::Diamond, kMax},
                                    {ResourceType::Energy, 5},  {ResourceType::Diamond, -kMax},
                                    {ResourceType::Diamond, 3}, {ResourceType::Energy, -5}};
  // Diamonds sum to kMax - kMax + 3 = 3. Each type whose sum is not zero raises one event, however
  // many entries it has.
  EXPECT_TRUE(s.TryApplyBatch(fine, "r"));
  EXPECT_EQ(changes,
            (std::vector<Change>{{ResourceType::Gold, 100, 50}, {ResourceType::Diamond, 0, 3}}));
  // Gold stands at 50 now, so 951 more would make 1001, one past the cap.
  std::vector<ResourceCost> pastCap = {{ResourceType::Gold, 951}};
  EXPECT_FALSE(s.TryApplyBatch(pastCap, "r"));
  // The entries already add up to one more than 64 bits hold, before the balance of 3 is counted.
  std::vector<ResourceCost> pastRange = {{ResourceType::Diamond, kMax}, {ResourceType::Diamond, 1}};
  EXPECT_FALSE(s.TryApplyBatch(pastRange, "r"));
  // A sum of -2^64 + 5 would narrow to 5 if unchecked and pass as a new balance.
  std::vector<ResourceCost> belowRange = {
      {ResourceType::Token, kMin}, {ResourceType::Token, kMin}, {ResourceType::Token, 5}};
  EXPECT_FALSE(s.TryApplyBatch(belowRange, "r"));
  EXPECT_EQ(s.Get(ResourceType::Diamond), 3);
  EXPECT_EQ(s.Get(ResourceType::Token), 0);
  // Still the two events of the accepted batch; the refused ones added none.
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ResourceServiceTest, SecondServiceDestroysItself) {
  auto& first = Make();
  auto& second = GetScene().CreateObject("Duplicate").AddComponent<ResourceService>();
  // Tests false once the object is destroyed, so the check after Step need not touch the second
  // service itself.
  eng::Ref<eng::GameObject> duplicate(&second.GetGameObject());
  Step();
  EXPECT_EQ(ResourceService::Instance(), &first);
  EXPECT_FALSE(duplicate);
}

}  // namespace
}  // namespace game
