/*
 * Pins down how an equipment item holds rolled affixes on top of its fixed definition. Rarity sets
 * the number of slots, stat and trait affixes share them, and a refused addition explains itself
 * through the reason text. Further tests cover the three ways to remove an affix, the merging of
 * fixed and rolled bonuses, and the conversion of a plain item runtime into an equipment one. The
 * small builders at the top supply the definitions, traits and affixes the tests need.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Equips/EquipItemRuntime.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {
namespace {

// Later tests rely on these values: the 2 x 3 size shows whether rotation was carried over, and
// the MaxHealth bonus is expected ahead of any affix.
std::shared_ptr<EquipmentData> Equip(Rarity rarity) {
  auto d = std::make_shared<EquipmentData>();
  d->itemID = "vest";
  d->itemType = ItemType::Equipment;
  d->rarity = rarity;
  d->width = 2;
  d->height = 3;
  d->StatBonuses = {{StatType::MaxHealth, 40.f, StatModType::Flat}};
  return d;
}

std::shared_ptr<CharacterTraitDefinitionSO> Trait(const std::string& id) {
  auto t = std::make_shared<CharacterTraitDefinitionSO>();
  t->id = id;
  t->traitId = id;
  return t;
}

// Affixes share one id unless a test passes another. Adding them still works, because duplicates
// are judged by stat and not by id.
std::shared_ptr<AffixRuntime> Affix(StatType stat, float value, std::string id = "Affix_X") {
  return std::make_shared<AffixRuntime>(stat, value, StatModType::Flat, 1, std::move(id));
}

TEST(EquipItemRuntime, SlotsFollowRarity) {
  // The last row casts a number that is no rarity, which has to give no slots rather than fail.
  const struct {
    Rarity rarity;
    int slots;
  } cases[] = {{Rarity::Common, 0}, {Rarity::Uncommon, 1},  {Rarity::Rare, 2},
               {Rarity::Epic, 3},   {Rarity::Legendary, 4}, {static_cast<Rarity>(9), 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(EquipItemRuntime::GetMaxAffixCountByRarity(c.rarity), c.slots);
    EquipItemRuntime runtime(Equip(c.rarity), 1);
    EXPECT_EQ(runtime.MaxAffixCount(), c.slots);
    EXPECT_EQ(runtime.CanAddAffix(), c.slots > 0);
  }
  // An item without a definition is allowed to exist but has no slots.
  EquipItemRuntime bare(nullptr, 1);
  EXPECT_EQ(bare.MaxAffixCount(), 0);
  EXPECT_FALSE(bare.CanAddAffix());
}

TEST(EquipItemRuntime, AddRefusalsInOrder) {
  // Rare has two slots, so one affix can be added before the duplicate check and a second one
  // fills the item.
  EquipItemRuntime item(Equip(Rarity::Rare), 1);
  std::string reason;
  EquipItemRuntime bare(nullptr, 1);
  EXPECT_FALSE(bare.TryAddAffix(Affix(StatType::Attack, 3), reason));
  EXPECT_EQ(reason, "装备数据为空。");
  EXPECT_FALSE(item.TryAddAffix(nullptr, reason));
  EXPECT_EQ(reason, "词条数据为空。");
  EXPECT_FALSE(item.TryAddAffix(Affix(StatType::Attack, 0), reason));
  EXPECT_EQ(reason, "词条数值必须大于 0。");

  EXPECT_TRUE(item.TryAddAffix(Affix(StatType::Attack, 3), reason));
  // Success empties the reason, so the text of the refusal before it does not linger.
  EXPECT_EQ(reason, "");
  // The value differs from the affix already present. The stat alone makes it a duplicate.
  EXPECT_FALSE(item.TryAddAffix(Affix(StatType::Attack, 2), reason));
  EXPECT_EQ(reason, "不允许重复词条属性：Attack。");
  // The shared add step lets forging allow the duplicate.
  EXPECT_TRUE(item.AddStatAffix(Affix(StatType::Attack, 2), false, reason));
  // This overload takes the stat and value directly. CriticalRate is not on the item yet, so only
  // the two filled slots can cause the refusal.
  EXPECT_FALSE(item.TryAddAffix(StatType::CriticalRate, 0.05f, StatModType::Flat, reason));
  EXPECT_EQ(reason, "词条槽已满，最大数量：2。");

  // Trait affixes share the slots.
  EquipItemRuntime epic(Equip(Rarity::Epic), 1);
  auto trait = Trait("trait_fortify");
  // The empty affix id is replaced on the way in, which the next line checks by its length.
  EXPECT_TRUE(epic.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(trait, ""), reason));
  EXPECT_EQ(epic.TraitAffixes()[0]->affixId.size(), 32u);  // a new GUID
  // A different affix id does not help, because the trait itself is already on the item.
  EXPECT_FALSE(epic.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(trait, "x"), reason));
  EXPECT_EQ(reason, "不允许重复专属词条：trait_fortify。");
  EXPECT_FALSE(epic.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(nullptr, "x"), reason));
  EXPECT_EQ(reason, "专属词条数据为空。");
  EXPECT_TRUE(epic.TryAddAffix(Affix(StatType::Attack, 1), reason));
  EXPECT_TRUE(epic.TryAddAffix(Affix(StatType::MaxMana, 1), reason));
  EXPECT_EQ(epic.CurrentAffixCount(), 3);
  // One trait and two stat affixes fill the three Epic slots. This trait is new, so fullness is
  // the only ground for refusal.
  EXPECT_FALSE(epic.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(Trait("t2"), ""), reason));
  EXPECT_EQ(reason, "词条槽已满，最大数量：3。");
}

TEST(EquipItemRuntime, RemovalTakesTheLastExactMatch) {
  EquipItemRuntime item(Equip(Rarity::Legendary), 1);
  std::string reason;
  // The first two affixes share an id on purpose, so that removal by id has to choose between
  // them.
  auto first = Affix(StatType::Attack, 1, "Affix_A");
  auto second = Affix(StatType::MaxMana, 2, "Affix_A");
  auto third = Affix(StatType::DodgeRate, 0.02f, "Affix_B");
  ASSERT_TRUE(item.TryAddAffix(first, reason));
  ASSERT_TRUE(item.TryAddAffix(second, reason));
  ASSERT_TRUE(item.TryAddAffix(third, reason));
  EXPECT_FALSE(item.TryRemoveAffix(std::string("affix_a")));  // case-sensitive
  EXPECT_FALSE(item.TryRemoveAffix(std::string("  ")));
  EXPECT_TRUE(item.TryRemoveAffix(std::string("Affix_A")));
  ASSERT_EQ(item.Affixes().size(), 2u);
  // Removal by id took the later MaxMana affix, leaving first and third in their old order.
  EXPECT_EQ(item.Affixes()[0], first);
  EXPECT_TRUE(item.TryRemoveAffix(third));  // by identity
  // The affix is no longer on the item, so a second removal reports false and changes nothing.
  EXPECT_FALSE(item.TryRemoveAffix(third));
  EXPECT_TRUE(item.TryRemoveAffix(StatType::Attack));
  EXPECT_TRUE(item.Affixes().empty());
}

TEST(EquipItemRuntime, BonusesAndTraitsCombineDefinitionAndAffixes) {
  auto data = Equip(Rarity::Epic);
  auto fixedTrait = Trait("trait_fixed");
  data->TraitBonuses.emplace_back(fixedTrait);
  data->TraitBonuses.emplace_back();  // unresolved: skipped
  EquipItemRuntime item(data, 1);
  std::string reason;
  ASSERT_TRUE(item.TryAddAffix(Affix(StatType::Attack, 4), reason));
  // The duplicate check covers added affixes but not the traits fixed in the definition, so the
  // same trait is accepted here.
  ASSERT_TRUE(item.TryAddTraitAffix(std::make_shared<TraitAffixRuntime>(fixedTrait, ""), reason));

  const auto bonuses = item.GetAllBonuses();
  ASSERT_EQ(bonuses.size(), 2u);
  // Bonuses from the definition come first and those from affixes follow.
  EXPECT_EQ(bonuses[0].TargetStat, StatType::MaxHealth);
  EXPECT_EQ(bonuses[1].TargetStat, StatType::Attack);
  EXPECT_FLOAT_EQ(bonuses[1].Value, 4.f);
  const auto traits = item.GetAllTraitDefinitions();
  ASSERT_EQ(traits.size(), 2u);  // the same trait may come twice
  EXPECT_EQ(traits[0], fixedTrait);
  EXPECT_EQ(traits[1], fixedTrait);
  // Clearing removes both kinds, since the count covers the stat affix and the trait affix
  // together.
  item.ClearAffixes();
  EXPECT_EQ(item.CurrentAffixCount(), 0);
}

TEST(EquipItemRuntime, FromKeepsIdentityOrCopiesPlacement) {
  auto equipData = Equip(Rarity::Rare);
  auto already = std::make_shared<EquipItemRuntime>(equipData, 1);
  // A runtime that is already equipment is handed back as the same object, so its affixes and any
  // pointers to it stay valid.
  EXPECT_EQ(EquipItemRuntime::From(already), already);

  // Count, rotation and position all differ from an unrotated single item at the origin, so a
  // field that was not copied would show.
  auto plain = std::make_shared<ItemRuntime>(equipData, 3);
  plain->SetRotated(true);
  plain->SetGridPosition(2, 1);
  auto made = EquipItemRuntime::From(plain);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made.get(), static_cast<ItemRuntime*>(plain.get()));
  EXPECT_EQ(made->EquipData(), equipData);
  EXPECT_EQ(made->Count(), 3);
  EXPECT_TRUE(made->Rotated());
  // The definition is 2 wide and 3 high, so a copied rotation makes the width 3.
  EXPECT_EQ(made->Width(), 3);
  EXPECT_EQ(made->GridX(), 2);
  EXPECT_EQ(made->GridY(), 1);
  EXPECT_TRUE(made->Affixes().empty());

  // A plain ItemData cannot back an equipment runtime. The conversion then gives null, as it does
  // for a missing definition or a null runtime.
  auto notEquipment = std::make_shared<ItemData>();
  EXPECT_EQ(EquipItemRuntime::From(std::make_shared<ItemRuntime>(notEquipment, 1)), nullptr);
  EXPECT_EQ(EquipItemRuntime::From(std::make_shared<ItemRuntime>(nullptr, 1)), nullptr);
  EXPECT_EQ(EquipItemRuntime::From(nullptr), nullptr);
}

TEST(AffixRuntime, BlankIdBecomesAGuid) {
  AffixRuntime blank(StatType::Attack, 1.f, StatModType::Flat, 2, " ");
  EXPECT_EQ(blank.affixId.size(), 32u);
  // The generated id is 32 lowercase hex digits without dashes or braces.
  EXPECT_EQ(blank.affixId.find_first_not_of("0123456789abcdef"), std::string::npos);
  AffixRuntime named(StatType::Attack, 1.f, StatModType::Percent, 2, "Affix_Attack_Flat");
  EXPECT_EQ(named.affixId, "Affix_Attack_Flat");
  const auto bonus = named.ToStatBonus();
  EXPECT_EQ(bonus.statModType, StatModType::Percent);
}

}  // namespace
}  // namespace game
