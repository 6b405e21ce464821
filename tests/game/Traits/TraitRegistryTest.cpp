/*
 * Checks how a character runtime registers traits from its template, default weapon and equipment,
 * and when it calls their hooks. RecordingTrait writes each hook call into a journal shared by the
 * fixture, so tests compare both the registered keys and the exact call order. Changing equipment
 * or level rebuilds the registry: old entries are removed first, then the current sources are
 * applied again. The later tests cover state that lives beside the traits, namely ranges, target
 * policy overrides and timed states.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/Characters/CharacterTestKit.h"

namespace game {
namespace {

using testkit::Bonus;
using testkit::Kit;
using testkit::RecordingTrait;
using Journal = std::vector<std::string>;

class TraitRegistryTest : public ::testing::Test {
 protected:
  // Traits write into the fixture's one journal, which makes the order between different traits
  // visible. Storing them in kit.keep holds them alive for the whole test.
  std::shared_ptr<RecordingTrait> Trait(const std::string& id, float attackBonus = 0.0f) {
    auto t = std::make_shared<RecordingTrait>(id, journal, attackBonus);
    kit.keep.push_back(t);
    return t;
  }
  // A null trait becomes an empty reference, which stands for an unfilled slot.
  static eng::AssetRef<CharacterTraitDefinitionSO> Ref(const std::shared_ptr<RecordingTrait>& t) {
    return t ? eng::AssetRef<CharacterTraitDefinitionSO>(
                   std::static_pointer_cast<CharacterTraitDefinitionSO>(t))
             : eng::AssetRef<CharacterTraitDefinitionSO>();
  }
  // Inactive entries stay in the list and are marked with a trailing "!".
  static std::vector<std::string> Keys(const CharacterRuntime& r) {
    std::vector<std::string> keys;
    for (const auto& e : r.TraitEntries()) keys.push_back(e.SourceKey + (e.IsActive ? "" : "!"));
    return keys;
  }

  eng::RandomScope random{5};
  Kit kit;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

// A key is source, slot index and trait id. The empty slot 1 gets no entry but still counts, so b
// keeps index 2, and the second a is told apart by index 3.
TEST_F(TraitRegistryTest, SourceKeysCountEmptySlotsAndRegisterInSourceOrder) {
  auto a = Trait("a"), b = Trait("b"), w = Trait("w"), item = Trait("ii");
  auto t = kit.Template("hero");
  t->CharacterTraits = {Ref(a), Ref(nullptr), Ref(b), Ref(a)};
  auto fists = kit.Equipment("fists", ItemSubType::Weapon);
  fists->TraitBonuses = {Ref(w)};
  t->DefaultWeapon.Set(fists);
  auto r = Kit::Runtime(t);
  EXPECT_EQ(Keys(*r),
            (std::vector<std::string>{"TemplateTraits|0|a", "TemplateTraits|2|b",
                                      "TemplateTraits|3|a", "TemplateDefaultWeapon:fists|0|w"}));
  EXPECT_EQ(*journal,
            (Journal{"applied:TemplateTraits|0|a", "applied:TemplateTraits|2|b",
                     "applied:TemplateTraits|3|a", "applied:TemplateDefaultWeapon:fists|0|w"}));

  // A weapon takes the default weapon's traits away; its own follow the template's.
  journal->clear();
  auto rifleData = kit.Equipment("rifle", ItemSubType::Weapon);
  rifleData->TraitBonuses = {Ref(item)};
  auto rifle = kit.Item(rifleData);
  r->AddEquipment(rifle);
  EXPECT_EQ(Keys(*r), (std::vector<std::string>{"TemplateTraits|0|a", "TemplateTraits|2|b",
                                                "TemplateTraits|3|a", "rifle|0|ii"}));
  // The four old entries are removed in their registration order before anything is applied, so
  // index 3 is the default weapon's trait and the last line belongs to the rifle.
  EXPECT_EQ(journal->front(), "removed:TemplateTraits|0|a");
  EXPECT_EQ((*journal)[3], "removed:TemplateDefaultWeapon:fists|0|w");
  EXPECT_EQ(journal->back(), "applied:rifle|0|ii");

  r->RemoveEquipmentWithSameType(rifle);
  EXPECT_EQ(Keys(*r).back(), "TemplateDefaultWeapon:fists|0|w");
}

TEST_F(TraitRegistryTest, AvailabilityIsDecidedOnceAndInactiveEntriesGetNoHooks) {
  auto doctorOnly = Trait("doc");
  doctorOnly->restrictToClass = true;
  doctorOnly->requiredClass = CharacterClass::Doctor;
  auto named = Trait("named");
  // Blank ids are skipped and "hero" matches. In the next trait, a list with nothing but blanks
  // matches nobody, so it does not count as unrestricted.
  named->requiredCharacterIds = {" ", "hero"};
  auto blanks = Trait("blanks");
  blanks->requiredCharacterIds = {"", "  "};
  auto caseWrong = Trait("case");
  caseWrong->requiredCharacterIds = {"HERO"};

  auto t = kit.Template("hero");
  t->ClassId = CharacterClass::Engineer;
  t->CharacterTraits = {Ref(doctorOnly), Ref(named), Ref(blanks), Ref(caseWrong)};
  auto r = Kit::Runtime(t);
  EXPECT_EQ(Keys(*r),
            (std::vector<std::string>{"TemplateTraits|0|doc!", "TemplateTraits|1|named",
                                      "TemplateTraits|2|blanks!", "TemplateTraits|3|case!"}));
  EXPECT_FALSE(doctorOnly->IsAvailableFor(nullptr));

  journal->clear();
  r->BeginBattleSession();
  r->TakeDamage(DamageInfo::Plain(5));
  r->EndBattleSession();
  r->ResetToLevel(2);
  // Four traits are registered, but the battle, damage and rebuild hooks reach just the active
  // one.
  EXPECT_EQ(*journal,
            (Journal{"started:named", "before-damage:named", "after-damage:named:5", "ended:named",
                     "removed:TemplateTraits|1|named", "applied:TemplateTraits|1|named"}));

  // Asked directly, the trait goes by the template's class as it is now.
  t->ClassId = CharacterClass::Doctor;
  EXPECT_TRUE(doctorOnly->IsAvailableFor(r.get()));
}

TEST_F(TraitRegistryTest, RebuildsLeaveExactlyOneModifierPerStatTrait) {
  auto strong = Trait("strong", 7.0f);
  auto t = kit.Template("hero");
  t->CharacterTraits = {Ref(strong), Ref(strong)};  // the same asset twice applies twice
  auto r = Kit::Runtime(t);
  // 10 base attack plus 7 for each of the two slots.
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 24);
  auto helmet =
      kit.Item(kit.Equipment("helmet", ItemSubType::Helmet, {Bonus(StatType::Attack, 1)}));
  for (int i = 0; i < 3; ++i) {
    r->AddEquipment(helmet);
    r->ResetToLevel(2);
  }
  // Two trait modifiers and one from the helmet, 10 + 14 + 1. A rebuild that left something behind
  // would push the count above 3 after these passes.
  EXPECT_EQ(r->Stats()->Attack.StatModifiers().size(), 3u);
  EXPECT_EQ(r->Stats()->Attack.GetValue(), 25);
}

// Before-damage hooks run in slot order on one working copy: 120 is halved to 60, and both
// after-damage hooks then report 60.
TEST_F(TraitRegistryTest, BeforeDamageHooksChangeTheCopySeenByLaterHooks) {
  auto halve = Trait("halve");
  halve->damageScale = 0.5f;
  auto watch = Trait("watch");
  auto t = kit.Template("hero");
  t->CharacterTraits = {Ref(halve), Ref(watch)};
  auto r = Kit::Runtime(t);
  journal->clear();
  DamageInfo info = DamageInfo::Plain(120);
  const DamageResult result = r->TakeDamage(info);
  EXPECT_EQ(info.BaseDamage, 120);  // the caller's info is untouched
  EXPECT_EQ(result.FinalDamage, 60);
  EXPECT_EQ(*journal, (Journal{"before-damage:halve", "before-damage:watch",
                               "after-damage:halve:60", "after-damage:watch:60"}));
  // Halved to 100, which together with the earlier 60 is enough to kill, so the journal line ends
  // in "died".
  r->TakeDamage(DamageInfo::Plain(200));
  EXPECT_EQ(journal->back(), "after-damage:watch:100:died");
}

// Equips an item from inside its OnApplied hook, which would start a second rebuild.
class EquippingTrait : public CharacterTraitDefinitionSO {
 public:
  std::shared_ptr<EquipItemRuntime> item;
  // Runs while the registry is still being rebuilt. A nested rebuild would apply this trait again
  // and could recurse, so the runtime has to refuse it.
  void OnApplied(CharacterRuntime& runtime, const std::string&) const override {
    runtime.AddEquipment(item);
  }
};

TEST_F(TraitRegistryTest, RebuildStartedFromAHookIsRefused) {
  auto equipping = std::make_shared<EquippingTrait>();
  equipping->traitId = "equipping";
  equipping->item = kit.Item(kit.Equipment("hat", ItemSubType::Helmet));
  kit.keep.push_back(equipping);
  auto t = kit.Template("hero");
  t->CharacterTraits = {eng::AssetRef<CharacterTraitDefinitionSO>(
                            std::static_pointer_cast<CharacterTraitDefinitionSO>(equipping)),
                        Ref(Trait("after"))};
  // Must exist before the runtime is created, because the first rebuild already logs the warning.
  eng::LogCapture log;
  auto r = Kit::Runtime(t);
  EXPECT_EQ(Keys(*r),
            (std::vector<std::string>{"TemplateTraits|0|equipping", "TemplateTraits|1|after"}));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "rebuild"));
}

TEST_F(TraitRegistryTest, BehaviourResetsAndPolicyOverrides) {
  auto t = kit.Template("hero");
  t->BaseAttackRange = 0;
  t->BaseMoveRange = -3;
  t->BaseSkillCastChance = 1.4f;
  t->BaseTargetPolicy = BattleTargetPolicy::LowestHealthPercent;
  auto r = Kit::Runtime(t);
  EXPECT_EQ(r->CurrentAttackRange(), 1);
  EXPECT_EQ(r->CurrentMoveRange(), 0);
  EXPECT_EQ(r->CurrentSkillCastChance(), 1.0f);

  EXPECT_EQ(r->GetPrimarySkillTargetPolicy(), BattleTargetPolicy::LowestHealthPercent);
  // The override added last wins. Writing k1 again changes its value but not its place, so k2
  // stays in front, and the blank key is ignored or Random would win. Clearing k2 reveals k1 with
  // its new value.
  r->SetPrimarySkillTargetPolicyOverride("k1", BattleTargetPolicy::Random);
  r->SetPrimarySkillTargetPolicyOverride("k2", BattleTargetPolicy::FrontlineFirst);
  r->SetPrimarySkillTargetPolicyOverride("k1", BattleTargetPolicy::LowestHealthPercent);
  r->SetPrimarySkillTargetPolicyOverride(" ", BattleTargetPolicy::Random);
  EXPECT_EQ(r->GetPrimarySkillTargetPolicy(), BattleTargetPolicy::FrontlineFirst);  // k2 is last
  r->ClearPrimarySkillTargetPolicyOverride("k2");
  EXPECT_EQ(r->GetPrimarySkillTargetPolicy(), BattleTargetPolicy::LowestHealthPercent);
  r->SetCurrentSkillCastChance(-2);
  EXPECT_EQ(r->CurrentSkillCastChance(), 0.0f);
  r->SetCurrentAttackRange(5);
  r->ResetToLevel(1);  // rebuild resets behaviour and overrides
  EXPECT_EQ(r->CurrentAttackRange(), 1);
  EXPECT_EQ(r->CurrentSkillCastChance(), 1.0f);
  EXPECT_EQ(r->GetPrimarySkillTargetPolicy(), BattleTargetPolicy::LowestHealthPercent);

  // The debuff percentage keeps its sign, while negative duration and mana are raised to 0.
  r->ConfigureSummonOnHitEffects(-0.2f, -1, -3);
  EXPECT_EQ(r->SummonHitDodgeDebuffPercent(), -0.2f);
  EXPECT_EQ(r->SummonHitDodgeDebuffDuration(), 0.0f);
  EXPECT_EQ(r->SummonOwnerManaRestoreOnHit(), 0.0f);
}

// Adding a state again keeps the longer time: 5 then 3 stays 5, and 8 replaces it. Very short
// times are raised to 0.01, and an empty key stores nothing.
TEST_F(TraitRegistryTest, TimedStates) {
  auto r = Kit::Runtime(kit.Template("hero"));
  r->AddTimedState("tiny", 0.005f);
  EXPECT_FLOAT_EQ(r->GetTimedStateRemaining("tiny"), 0.01f);
  r->AddTimedState("s", 5);
  r->AddTimedState("s", 3);
  EXPECT_EQ(r->GetTimedStateRemaining("s"), 5);
  r->AddTimedState("s", 8);
  EXPECT_EQ(r->GetTimedStateRemaining("s"), 8);
  r->AddTimedState("", 3);
  EXPECT_EQ(r->GetTimedStateRemaining(""), 0);
  EXPECT_EQ(r->GetTimedStateRemaining("S"), 0);  // keys are case-sensitive

  r->AddTimedState("short", 0.3f);
  // 0.3 minus 0.2 leaves 0.1, the negative step changes nothing, and another 0.2 ends the state.
  r->UpdateTemporaryModifiers(0.2f);
  EXPECT_TRUE(r->HasTimedState("short"));
  r->UpdateTemporaryModifiers(-5.0f);  // a negative step counts as none
  EXPECT_NEAR(r->GetTimedStateRemaining("short"), 0.1f, 1e-6);
  r->UpdateTemporaryModifiers(0.2f);
  EXPECT_FALSE(r->HasTimedState("short"));
  EXPECT_FALSE(r->HasTimedState("tiny"));

  r->AddTimedState(std::string(CharacterRuntime::TimedStateTaunt), 10);
  EXPECT_TRUE(r->IsTaunting());
  // State "s" still has over 7 seconds left here, so its absence afterwards shows clearing and not
  // expiry.
  r->BeginBattleSession();
  EXPECT_FALSE(r->IsTaunting());
  EXPECT_FALSE(r->HasTimedState("s"));
  EXPECT_EQ(r->BattleKillCount(), 0);
  r->AddTimedState("x", 3);
  r->EndBattleSession();
  EXPECT_FALSE(r->HasTimedState("x"));
  r->AddTimedState("y", 3);
  r->RemoveTimedState("y");
  EXPECT_FALSE(r->HasTimedState("y"));
}

}  // namespace
}  // namespace game
