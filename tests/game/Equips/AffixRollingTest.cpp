/*
 * Pins down how affixes get onto a piece of equipment: by random rolling, by forging from an
 * upgrade stone, and by restoring saved ones. Small builders make items, pools, traits and stones
 * in memory, so no asset files are read. Most tests queue exact numbers with eng::Random::Script,
 * and the code under test takes them in order: a fill draw per slot when rolling, then a
 * definition draw, a value draw and, for a scaled stone affix, a multiplier draw. The queue's
 * order is therefore part of what is tested, and an added, dropped or reordered draw shifts the
 * later numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/Equips/AffixPoolSO.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/UpgradeStoneData.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {
namespace {

// Rarity decides the slot count the tests rely on: none for Common, one for Uncommon, two for
// Rare, three for Epic and four for Legendary.
std::shared_ptr<EquipmentData> Equip(Rarity rarity) {
  auto d = std::make_shared<EquipmentData>();
  d->id = d->itemID = "gear";
  d->itemType = ItemType::Equipment;
  d->rarity = rarity;
  return d;
}

// With the default rarities a definition is not offered at Common, so a test that wants it there
// must pass minR itself. The default weight of 1 makes each definition one unit wide in the
// weighted draw: with two of them, draw 0 picks the first and draw 1 the second.
AffixDefinition Def(std::string id, StatType stat, float lo, float hi,
                    StatModType mod = StatModType::Flat, int weight = 1,
                    Rarity minR = Rarity::Uncommon, Rarity maxR = Rarity::Legendary) {
  AffixDefinition d;
  d.affixId = std::move(id);
  d.targetStat = stat;
  d.modType = mod;
  d.minValue = lo;
  d.maxValue = hi;
  d.weight = weight;
  d.minRarity = minR;
  d.maxRarity = maxR;
  return d;
}

// The pool comes back as a shared, mutable object, so a test can still change its definitions
// after a stone refers to it.
std::shared_ptr<AffixPoolSO> Pool(std::vector<AffixDefinition> defs, bool allowDuplicates = false) {
  auto pool = std::make_shared<AffixPoolSO>();
  pool->id = "pool";
  pool->affixes = std::move(defs);
  pool->allowDuplicateStats = allowDuplicates;
  return pool;
}

std::shared_ptr<CharacterTraitDefinitionSO> Trait(const std::string& id) {
  auto t = std::make_shared<CharacterTraitDefinitionSO>();
  t->id = t->traitId = id;
  return t;
}

// Several tests add two of these to one item under the same default id. That works as long as the
// stats differ, since an equal id alone does not block an add.
std::shared_ptr<AffixRuntime> Affix(StatType stat, float value, std::string id = "Affix_X") {
  return std::make_shared<AffixRuntime>(stat, value, StatModType::Flat, 1, std::move(id));
}

// Values in hundredths, so float results compare exactly.
std::set<int> SampleHundredths(const AffixDefinition& def, int samples = 600) {
  std::set<int> seen;
  for (int i = 0; i < samples; ++i) {
    // Rounds instead of truncating, because a float such as 0.07f has no exact binary form and its
    // product with 100 could fall just below the whole number.
    seen.insert(static_cast<int>(std::lround(AffixPoolSO::RollValue(&def) * 100.0f)));
  }
  return seen;
}

std::set<int> Range(int from, int to, int step = 1) {
  std::set<int> values;
  for (int v = from; v <= to; v += step) values.insert(v);
  return values;
}

// Compares whole sets, so a value that never turns up fails the case just as a value out of range
// does. Reversed bounds are accepted: 3.6 and 1.2 round to 4 and 1, giving 1 to 4. Percent bounds
// may be written as fractions or as percent numbers; 5 to 12 gives the same 0.05 to 0.12 as the
// fractional form.
TEST(AffixPool, RollValueCoversBothEndsOfItsRegime) {
  eng::RandomScope scope(17);
  const struct {
    const char* name;
    AffixDefinition def;
    std::set<int> hundredths;
  } cases[] = {
      {"flat whole numbers, bounds reversed", Def("a", StatType::Attack, 3.6f, 1.2f),
       Range(100, 400, 100)},
      {"flat 0.5..2.5 rounds half to even", Def("a", StatType::Attack, 0.5f, 2.5f),
       Range(0, 200, 100)},
      {"flat percent-like stat rolls hundredths", Def("c", StatType::CriticalRate, 0.05f, 0.1f),
       Range(5, 10)},
      {"percent fractions", Def("p", StatType::Attack, 0.05f, 0.12f, StatModType::Percent),
       Range(5, 12)},
      {"percent numbers", Def("p", StatType::Attack, 5.0f, 12.0f, StatModType::Percent),
       Range(5, 12)},
      {"attack interval flat rolls whole numbers", Def("i", StatType::AttackInterval, 1.0f, 2.0f),
       Range(100, 200, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SampleHundredths(c.def), c.hundredths);
  }
  // A null definition yields 0 rather than failing.
  EXPECT_EQ(AffixPoolSO::RollValue(nullptr), 0.0f);
}

// Normalizing rounds whole-number stats and lifts results that are too low to the smallest step, 1
// for whole numbers and 0.01 for percent-like ones. A definition whose maximum is 0 is exempt from
// the lift. Flat attack interval differs from its own roll: RollValue gives whole numbers, but a
// scaled 1.3 survives here.
TEST(AffixPool, NormalizeKeepsDecimalsOnlyWhereTheyMean) {
  const struct {
    const char* name;
    AffixDefinition def;
    float rolled;
    float expected;
  } cases[] = {
      {"whole number rounds half to even", Def("a", StatType::Attack, 1, 5), 2.5f, 2.0f},
      {"zero lifts to one", Def("a", StatType::Attack, 0.5f, 2.5f), 0.0f, 1.0f},
      {"maximum of zero keeps zero", Def("a", StatType::Attack, 0, 0), 0.0f, 0.0f},
      {"percent keeps decimals", Def("p", StatType::Attack, 1, 5, StatModType::Percent), 0.037f,
       0.037f},
      {"percent zero lifts to a hundredth",
       Def("p", StatType::Attack, 0, 0.1f, StatModType::Percent), 0.0f, 0.01f},
      {"scaled attack interval keeps decimals", Def("i", StatType::AttackInterval, 1, 2), 1.3f,
       1.3f},
      {"negative percent-like lifts", Def("c", StatType::DodgeRate, 0.01f, 0.02f), -0.2f, 0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(EquipItemRuntime::NormalizeRolledAffixValue(&c.def, c.rolled), c.expected);
  }
  // Without a definition there is no regime to apply, so even a negative value passes through
  // unchanged.
  EXPECT_EQ(EquipItemRuntime::NormalizeRolledAffixValue(nullptr, -4.0f), -4.0f);
}

TEST(AffixPool, WeightedDrawSkipsUnfitDefinitions) {
  eng::RandomScope scope;
  // At Rare only A (weight 3) and E (weight 1) qualify, so draws 0 to 2 land on A and 3 on E. The
  // others drop out for zero weight, a blank id and a Common-only rarity range. At Common that
  // last definition is the sole candidate, because A and E start at Uncommon.
  auto pool = Pool({Def("A", StatType::Attack, 1, 2, StatModType::Flat, 3),
                    Def("zero", StatType::Defense, 1, 2, StatModType::Flat, 0),
                    Def(" ", StatType::MaxMana, 1, 2),
                    Def("common", StatType::MaxHealth, 1, 2, StatModType::Flat, 2, Rarity::Common,
                        Rarity::Common),
                    Def("E", StatType::LifeSteal, 1, 2, StatModType::Flat, 1)});
  const struct {
    Rarity rarity;
    bool excludeAttack;
    double scripted;
    const char* expected;
  } cases[] = {
      {Rarity::Rare, false, 0, "A"},        {Rarity::Rare, false, 2, "A"},
      {Rarity::Rare, false, 3, "E"},        {Rarity::Rare, true, 0, "E"},
      {Rarity::Common, false, 1, "common"},
  };
  for (const auto& c : cases) {
    // Empties the queue so that a number left by one case cannot be taken by the next.
    eng::Random::ClearScript();
    eng::Random::Script({c.scripted});
    AffixPoolSO::StatSet excluded{StatType::Attack};
    const AffixDefinition* def =
        pool->GetRandomDefinition(c.rarity, c.excludeAttack ? &excluded : nullptr);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->affixId, c.expected);
  }
  // Nothing qualifies: null, and no draw is spent.
  eng::Random::ClearScript();
  eng::Random::Script({0});
  // Attack and LifeSteal are the stats of A and E, the only definitions open at Epic, so excluding
  // both leaves no candidate.
  AffixPoolSO::StatSet all{StatType::Attack, StatType::LifeSteal};
  EXPECT_EQ(pool->GetRandomDefinition(Rarity::Epic, &all), nullptr);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 1u);
}

TEST(EquipRolling, CommonOrPoolessRollsNothingAndDrawsNothing) {
  eng::RandomScope scope;
  // Enough for one complete pass: fill, definition, value. All three must remain, which shows that
  // both refusals happen before the first draw.
  eng::Random::Script({0.0, 0.0, 3.0});
  // The definition is opened to Common on purpose. The Common item's zero then comes from its lack
  // of slots, not from a pool with nothing to offer.
  auto pool = Pool({Def("A", StatType::Attack, 1, 5, StatModType::Flat, 1, Rarity::Common)});
  EquipItemRuntime common(Equip(Rarity::Common), 1);
  EXPECT_EQ(common.RollAffixes(pool.get(), true), 0);
  EquipItemRuntime rare(Equip(Rarity::Rare), 1);
  EXPECT_EQ(rare.RollAffixes(nullptr, true), 0);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 3u);
}

TEST(EquipRolling, EachSlotHasAFillDrawAndNoStatTwice) {
  eng::RandomScope scope;
  auto pool = Pool({Def("Affix_Attack", StatType::Attack, 1, 5)});
  // The rolled affix must carry its definition's tier, checked at the end.
  pool->affixes[0].tier = 2;
  EquipItemRuntime item(Equip(Rarity::Legendary), 1);
  // Pass 1 fills (0.1 < 0.5) with a value of 3. Passes 2 and 4 fill, but Attack is excluded so
  // nothing is drawn; pass 3 misses (0.5 is not below the chance).
  eng::Random::Script({0.1, 0, 3, 0.2, 0.5, 0.4});
  EXPECT_EQ(item.RollAffixes(pool.get(), true), 1);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u);
  ASSERT_EQ(item.Affixes().size(), 1u);
  EXPECT_EQ(item.Affixes()[0]->affixId, "Affix_Attack");
  EXPECT_EQ(item.Affixes()[0]->value, 3.0f);
  EXPECT_EQ(item.Affixes()[0]->tier, 2);
}

// Allowing duplicates lets the pool offer Attack again, but the item still refuses a second affix
// on that stat. Pass 1 takes 0.1, 0 and 3; pass 2 fills on 0.1, then spends a definition and a
// value draw on each of eight tries before giving up. That is 4 + 16 = 20 numbers, so a different
// retry limit would break the count.
TEST(EquipRolling, DuplicatesAllowedStillRollOneAffixPerStatAfterEightTries) {
  eng::RandomScope scope;
  auto pool = Pool({Def("Affix_Attack", StatType::Attack, 1, 5)}, true);
  EquipItemRuntime item(Equip(Rarity::Rare), 1);
  std::vector<double> script = {0.1, 0, 3, 0.1};
  for (int i = 0; i < 8; ++i) script.insert(script.end(), {0, 2});  // each try refused
  eng::Random::Script(script);
  EXPECT_EQ(item.RollAffixes(pool.get(), true), 1);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u);
  EXPECT_EQ(item.Affixes().size(), 1u);
}

TEST(EquipRolling, ClearingRollsFreshAndFillsDifferentStats) {
  eng::RandomScope scope;
  auto pool = Pool({Def("Atk", StatType::Attack, 1, 5), Def("Hp", StatType::MaxHealth, 10, 20)});
  EquipItemRuntime item(Equip(Rarity::Rare), 1);
  std::string reason;
  // A trait affix and a Defense affix occupy both Rare slots, so two new affixes fit only if the
  // roll clears both lists first.
  ASSERT_TRUE(item.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(Trait("t"), ""), reason));
  ASSERT_TRUE(item.TryAddAffix(Affix(StatType::Defense, 2), reason));
  // Pass 1: Atk (draw 0) value 4; pass 2: Hp is the only candidate left (draw 0) value 12.
  eng::Random::Script({0.3, 0, 4, 0.3, 0, 12});
  EXPECT_EQ(item.RollAffixes(pool.get(), true), 2);
  ASSERT_EQ(item.Affixes().size(), 2u);
  EXPECT_TRUE(item.TraitAffixes().empty());
  EXPECT_EQ(item.Affixes()[0]->targetStat, StatType::Attack);
  EXPECT_EQ(item.Affixes()[1]->targetStat, StatType::MaxHealth);
  EXPECT_EQ(item.Affixes()[1]->value, 12.0f);
}

// The rarity set here selects both the definitions the pool may offer and the stone's row in
// qualityScales. A null pool is allowed, for stones that need none.
std::shared_ptr<UpgradeStoneData> Stone(Rarity rarity, std::shared_ptr<AffixPoolSO> pool) {
  auto stone = std::make_shared<UpgradeStoneData>();
  stone->id = stone->itemID = "stone";
  stone->rarity = rarity;
  stone->affixPool.Set(std::move(pool));
  return stone;
}

// Each refusal must set its own reason and add nothing. The class check comes before the search
// for a definition: the sniper stone could forge nothing at Rare anyway, yet a Doctor is told
// about the class.
TEST(StoneForging, RefusalsInOrderLeaveTheItemUnchanged) {
  eng::RandomScope scope;
  std::string reason;
  EquipItemRuntime item(Equip(Rarity::Uncommon), 1);
  EXPECT_FALSE(item.TryAddAffixFromStone(nullptr, CharacterClass::Doctor, reason));
  EXPECT_EQ(reason, "升级石为空。");

  // Starts at Epic, so a Rare stone finds no definition in it.
  auto pool = Pool({Def("Atk", StatType::Attack, 1, 5, StatModType::Flat, 1, Rarity::Epic)});
  auto sniperStone = Stone(Rarity::Rare, pool);
  sniperStone->category = UpgradeStoneCategory::ClassSpecific;
  sniperStone->targetClass = CharacterClass::Sniper;
  EXPECT_FALSE(item.TryAddAffixFromStone(sniperStone.get(), CharacterClass::Doctor, reason));
  EXPECT_EQ(reason, "该升级石不能用于职业：Doctor。");

  auto empty = Stone(Rarity::Rare, nullptr);
  EXPECT_FALSE(item.TryAddAffixFromStone(empty.get(), CharacterClass::Doctor, reason));
  EXPECT_EQ(reason, "升级石未配置词条池或专属词条池。");

  // The pool offers nothing at the stone's rarity.
  EXPECT_FALSE(item.TryAddAffixFromStone(sniperStone.get(), CharacterClass::Sniper, reason));
  EXPECT_EQ(reason, "没有可用的词条定义。");
  EXPECT_EQ(item.CurrentAffixCount(), 0);

  // Fills the single Uncommon slot. The same stone that just failed for want of a definition now
  // reports full slots, so the slot check runs before the definition search.
  ASSERT_TRUE(item.TryAddAffix(Affix(StatType::Defense, 1), reason));
  EXPECT_FALSE(item.TryAddAffixFromStone(sniperStone.get(), CharacterClass::Sniper, reason));
  EXPECT_EQ(reason, "词条槽已满，最大数量：1。");
  EXPECT_EQ(item.CurrentAffixCount(), 1);
}

TEST(StoneForging, ScalesByQualityThenNormalizes) {
  eng::RandomScope scope;
  auto pool = Pool({Def("Atk", StatType::Attack, 1, 5)});
  auto stone = Stone(Rarity::Rare, pool);
  // Both bounds are 1.5, yet the multiplier still takes a draw, which is why the script below has
  // a third number.
  stone->qualityScales = {{Rarity::Rare, 1.5f, 1.5f}};
  EquipItemRuntime item(Equip(Rarity::Rare), 1);
  std::string reason;
  // Definition draw 0, value 3, multiplier 1.5: 4.5 rounds half to even to 4.
  eng::Random::Script({0, 3, 1.5});
  ASSERT_TRUE(item.TryAddAffixFromStone(stone.get(), CharacterClass::None, reason)) << reason;
  EXPECT_EQ(reason, "");
  EXPECT_EQ(item.Affixes().back()->value, 4.0f);

  // Unscaled definitions ignore the multiplier (no draw for it).
  pool->affixes[0].scaleByStoneQuality = false;
  pool->affixes[0].targetStat = StatType::MaxHealth;
  eng::Random::Script({0, 3});
  ASSERT_TRUE(item.TryAddAffixFromStone(stone.get(), CharacterClass::None, reason)) << reason;
  EXPECT_EQ(item.Affixes().back()->value, 3.0f);
  EXPECT_EQ(eng::Random::ScriptedRemaining(), 0u);
}

TEST(StoneForging, ExhaustedOrDuplicatePoolsForgeASecondAffixOnAStat) {
  eng::RandomScope scope;
  std::string reason;
  // Duplicates refused by the pool, but every offered stat is present: falls back.
  auto pool = Pool({Def("Atk", StatType::Attack, 1, 5), Def("Def", StatType::Defense, 1, 5)});
  auto stone = Stone(Rarity::Rare, pool);
  EquipItemRuntime item(Equip(Rarity::Epic), 1);
  ASSERT_TRUE(item.TryAddAffix(Affix(StatType::Attack, 2), reason));
  ASSERT_TRUE(item.TryAddAffix(Affix(StatType::Defense, 2), reason));
  // With both stats taken, the fallback draws from the full pool again: 1 passes over Atk's single
  // unit of weight and lands on Def, and 3 is the value. The result goes into the last of the
  // three Epic slots.
  eng::Random::Script({1, 3});
  ASSERT_TRUE(item.TryAddAffixFromStone(stone.get(), CharacterClass::None, reason)) << reason;
  ASSERT_EQ(item.Affixes().size(), 3u);
  EXPECT_EQ(item.Affixes()[2]->targetStat, StatType::Defense);

  // A pool that allows duplicates forges one directly.
  auto dupPool = Pool({Def("Atk", StatType::Attack, 1, 5)}, true);
  EquipItemRuntime second(Equip(Rarity::Rare), 1);
  ASSERT_TRUE(second.TryAddAffix(Affix(StatType::Attack, 2), reason));
  eng::Random::Script({0, 5});
  ASSERT_TRUE(second.TryAddAffixFromStone(Stone(Rarity::Rare, dupPool).get(), CharacterClass::None,
                                          reason));
  EXPECT_EQ(second.Affixes().size(), 2u);
}

// The stone has both pools, and a filled trait pool wins: the item gains a trait affix and no stat
// affix. The trait still uses a slot, as CurrentAffixCount shows. The repeat is refused because of
// the trait itself, since two Epic slots are still free.
TEST(StoneForging, TraitPoolTakesPrecedenceAndRefusesARepeat) {
  eng::RandomScope scope;
  auto stone = Stone(Rarity::Rare, Pool({Def("Atk", StatType::Attack, 1, 5)}));
  auto trait = Trait("trait_focus");
  stone->traitPool.resize(1);
  stone->traitPool[0].Set(trait);
  EquipItemRuntime item(Equip(Rarity::Epic), 1);
  std::string reason;
  ASSERT_TRUE(item.TryAddAffixFromStone(stone.get(), CharacterClass::None, reason)) << reason;
  EXPECT_TRUE(item.Affixes().empty());
  ASSERT_EQ(item.TraitAffixes().size(), 1u);
  EXPECT_EQ(item.TraitAffixes()[0]->traitDefinition, trait);
  EXPECT_EQ(item.TraitAffixes()[0]->affixId.size(), 32u);

  EXPECT_FALSE(item.TryAddAffixFromStone(stone.get(), CharacterClass::None, reason));
  EXPECT_EQ(reason, "不允许重复专属词条：trait_focus。");
  EXPECT_EQ(item.CurrentAffixCount(), 1);
}

TEST(StoneForging, QualityMultiplierStaysWithinItsRow) {
  eng::RandomScope scope(5);
  auto stone = Stone(Rarity::Epic, nullptr);
  // The Epic row has its bounds reversed and must still give 1.2 to 1.5. The Rare row lies far
  // above that, so reading the wrong row would break the upper limit.
  stone->qualityScales = {{Rarity::Rare, 3.0f, 4.0f}, {Rarity::Epic, 1.5f, 1.2f}};
  float lo = 10.0f;
  float hi = 0.0f;
  for (int i = 0; i < 500; ++i) {
    const float m = stone->RollQualityMultiplier();
    lo = std::min(lo, m);
    hi = std::max(hi, m);
  }
  EXPECT_GE(lo, 1.2f);
  EXPECT_LE(hi, 1.5f);
  // The samples must also come within 0.05 of both ends, so a multiplier stuck at one value or in
  // the middle would fail.
  EXPECT_LT(lo, 1.25f);
  EXPECT_GT(hi, 1.45f);
  // No row matches Legendary, and the multiplier falls back to exactly 1.
  stone->rarity = Rarity::Legendary;
  EXPECT_EQ(stone->RollQualityMultiplier(), 1.0f);
}

// TryAddAffix refuses a stat the item already has, so restoring through it would lose the second
// affix of a forged pair. TryRestoreAffix drops that one rule but keeps the checks for a positive
// value and a free slot.
TEST(EquipRestore, KeepsAForgedSecondAffixOnOneStat) {
  // What the save system restores: the forged pair must both come back.
  EquipItemRuntime item(Equip(Rarity::Epic), 1);
  std::string reason;
  ASSERT_TRUE(item.TryRestoreAffix(Affix(StatType::Attack, 3, "Atk"), reason));
  EXPECT_FALSE(item.TryAddAffix(Affix(StatType::Attack, 2, "Atk"), reason));
  ASSERT_TRUE(item.TryRestoreAffix(Affix(StatType::Attack, 2, "Atk"), reason));
  EXPECT_EQ(item.Affixes().size(), 2u);
  // The other checks still hold.
  EXPECT_FALSE(item.TryRestoreAffix(Affix(StatType::Defense, 0), reason));
  EXPECT_EQ(reason, "词条数值必须大于 0。");
  ASSERT_TRUE(item.TryRestoreAffix(Affix(StatType::Defense, 1), reason));
  EXPECT_FALSE(item.TryRestoreAffix(Affix(StatType::Defense, 1), reason));
  EXPECT_EQ(reason, "词条槽已满，最大数量：3。");
}

}  // namespace
}  // namespace game
