/*
 * Checks the text shown for equipment bonuses, affixes, traits and class names, and then that the
 * numbers behind such texts reach a character's stats. The text tests run against a small table
 * called TestUI, installed in the shared localization state before each test and cleared
 * afterwards. Names come from that table when it has a usable entry and from built-in texts
 * otherwise. The last test needs no table and puts an item on and takes it off a test character.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/Localization.h"
#include "engine/io/StringTable.h"
#include "game/Characters/CharacterRuntime.h"
#include "game/Equips/EquipItemRuntime.h"
#include "game/Equips/EquipmentTextFormatter.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"
#include "tests/game/Characters/CharacterTestKit.h"

namespace game {
namespace {

class EquipmentTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Localization::Clear();
    eng::StringTable table("TestUI");
    table.Set("AttributeAttack", "攻击");
    // Three ways in which an entry counts as missing: the placeholder sentence, the same sentence
    // in capitals, and an empty text.
    table.Set("AttributeDefense", "No translation found for AttributeDefense");
    table.Set("AttributeMaxMana", "NO TRANSLATION FOUND FOR key");
    table.Set("AttributeDodgeRate", "");
    table.Set("AttributeUnknown", "未知");
    eng::Localization::SetTable(std::move(table));
  }
  void TearDown() override { eng::Localization::Clear(); }
};

TEST_F(EquipmentTexts, BonusValueTable) {
  // Two rounding rules meet in this table. A forced integer goes to the even neighbour on a tie,
  // so 12.5 gives 12 and 2.5 gives 2, while 13.5 gives 14. Otherwise at most two decimals remain,
  // without trailing zeros. A critical rate is shown as a percentage even when the modifier is
  // Flat, and zero carries no sign.
  const struct {
    StatType stat;
    float value;
    StatModType mod;
    bool forceInteger;
    const char* expected;
  } cases[] = {
      {StatType::Attack, 12.0f, StatModType::Flat, false, "+12"},
      {StatType::CriticalRate, 0.125f, StatModType::Flat, false, "+12.5%"},
      {StatType::CriticalRate, 0.125f, StatModType::Flat, true, "+12%"},  // half to even
      {StatType::CriticalRate, 0.135f, StatModType::Flat, true, "+14%"},
      {StatType::Attack, -3.0f, StatModType::Flat, false, "-3"},
      {StatType::Attack, 0.0f, StatModType::Flat, false, "0"},
      {StatType::Attack, 0.125f, StatModType::Flat, false, "+0.13"},  // a tie rounds up
      {StatType::Attack, 0.1f, StatModType::Percent, false, "+10%"},
      {StatType::AttackInterval, 1.25f, StatModType::Flat, false, "+1.25"},
      {StatType::MaxHealth, 2.5f, StatModType::Flat, true, "+2"},
  };
  for (const auto& c : cases) {
    ItemStatBonus bonus{c.stat, c.value, c.mod};
    EXPECT_EQ(EquipmentTextFormatter::FormatBonusValue(&bonus, c.forceInteger), c.expected)
        << static_cast<int>(c.stat) << " " << c.value;
  }
  EXPECT_EQ(EquipmentTextFormatter::FormatBonusValue(nullptr, false), "");
}

TEST_F(EquipmentTexts, StatNamesFallBackWhenTheTableHasNone) {
  // Attack is read from the table. Defense, MaxMana and DodgeRate have unusable entries and
  // LifeSteal has none, so these four use the built-in names. The value 40 names no stat and takes
  // the AttributeUnknown entry.
  const struct {
    StatType stat;
    const char* expected;
  } cases[] = {
      {StatType::Attack, "攻击"},        {StatType::Defense, "防御力"},
      {StatType::MaxMana, "最大法力值"}, {StatType::DodgeRate, "闪避率"},
      {StatType::LifeSteal, "生命偷取"}, {static_cast<StatType>(40), "未知"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EquipmentTextFormatter::GetStatDisplayName(c.stat, "TestUI"), c.expected);
  }
  // Without the table even the unknown entry is gone, so the built-in text differs from the one
  // expected above.
  EXPECT_EQ(EquipmentTextFormatter::GetStatDisplayName(static_cast<StatType>(40), "Missing"),
            "未知属性");
  EXPECT_EQ(EquipmentTextFormatter::GetStatDisplayName(StatType::MagicResist, "Missing"),
            "魔法抗性");
}

TEST_F(EquipmentTexts, BonusAffixAndTraitLines) {
  ItemStatBonus bonus{StatType::Attack, 12.0f, StatModType::Flat};
  EXPECT_EQ(EquipmentTextFormatter::FormatStatBonus(&bonus, false, "TestUI"), "攻击 +12");
  EXPECT_EQ(EquipmentTextFormatter::FormatStatBonus(nullptr), "");
  AffixRuntime affix(StatType::CriticalRate, 0.05f, StatModType::Flat, 1, "a");
  // The built-in name is used because no table is called Missing, and 0.05 becomes 5%.
  EXPECT_EQ(EquipmentTextFormatter::FormatAffix(&affix, false, "Missing"), "暴击率 +5%");
  EXPECT_EQ(EquipmentTextFormatter::FormatAffix(nullptr), "");

  CharacterTraitDefinitionSO trait;
  trait.id = "trait_asset";
  trait.traitName = "鹰眼";
  trait.restrictToClass = true;
  trait.requiredClass = CharacterClass::Sniper;
  trait.description = "";
  EXPECT_EQ(EquipmentTextFormatter::FormatTrait(&trait, true, true), "[狙击手] 鹰眼");
  // The last argument decides about the class prefix. It is added only when that argument is true
  // and the trait is restricted to a class.
  EXPECT_EQ(EquipmentTextFormatter::FormatTrait(&trait, true, false), "鹰眼");
  // A name made of blanks counts as no name, so the asset id takes its place, with the description
  // after a colon.
  trait.traitName = " ";
  trait.description = "远程伤害提高";
  trait.restrictToClass = false;
  EXPECT_EQ(EquipmentTextFormatter::FormatTrait(&trait, false, true), "trait_asset: 远程伤害提高");
  // A null trait gives a visible notice, unlike a null bonus or affix, which gives an empty text.
  EXPECT_EQ(EquipmentTextFormatter::FormatTrait(nullptr), "无效专属词条");

  EXPECT_EQ(EquipmentTextFormatter::GetClassDisplayName(CharacterClass::Heavy), "重装");
  EXPECT_EQ(EquipmentTextFormatter::GetClassDisplayName(CharacterClass::None), "职业");
}

TEST(EquipmentOnWearer, AffixesReachTheWearersStats) {
  testkit::Kit kit;
  auto runtime = testkit::Kit::Runtime(kit.Template("hero"));
  // Read before anything is worn, so the checks below do not depend on the template's own attack.
  const float attack = runtime->Stats()->Attack.GetValue();
  auto data = kit.Equipment("rifle", ItemSubType::Weapon, {testkit::Bonus(StatType::Attack, 5)});
  // Rare gives two affix slots. Common gives none, and the affix below would be refused.
  data->rarity = Rarity::Rare;
  auto item = kit.Item(data);
  std::string reason;
  ASSERT_TRUE(item->TryAddAffix(
      std::make_shared<AffixRuntime>(StatType::Attack, 3.0f, StatModType::Flat, 1, "a"), reason));
  runtime->AddEquipment(item);
  // The weapon's own 5 and the affix's 3 add up to 8, and removal has to take both away again.
  EXPECT_FLOAT_EQ(runtime->Stats()->Attack.GetValue(), attack + 8.0f);
  runtime->RemoveEquipmentWithSameType(item);
  EXPECT_FLOAT_EQ(runtime->Stats()->Attack.GetValue(), attack);
}

}  // namespace
}  // namespace game
