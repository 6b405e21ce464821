/*
 * Covers the rules for using a consumable on a character, through three static calls of
 * ConsumableUseService. CanUse decides whether the item may be used in this situation, TryUse
 * applies the effects and reports either a summary or a reason, and BuildEffectDescription writes
 * the preview text. The tests build items and characters in memory and need no inventory. The
 * texts are compared word for word, so a change of wording or number format shows up here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Characters/CharacterRuntime.h"
#include "game/Inventory/ConsumableUseService.h"
#include "tests/game/Characters/CharacterTestKit.h"

namespace game {
namespace {

// The defaults suit heal and mana effects; a temporary modifier needs a duration above zero to
// count as an effect.
ConsumableEffectEntry Effect(ConsumableEffectType type, float value, float duration = 0.0f,
                             StatType stat = StatType::MaxHealth,
                             StatModType mod = StatModType::Flat) {
  ConsumableEffectEntry e;
  e.effectType = type;
  e.value = value;
  e.duration = duration;
  e.targetStat = stat;
  e.statModType = mod;
  return e;
}

std::shared_ptr<ConsumableItemData> Item(std::vector<ConsumableEffectEntry> effects,
                                         std::string id = "potion") {
  auto c = std::make_shared<ConsumableItemData>();
  c->id = c->itemID = std::move(id);
  c->itemType = ItemType::Consumable;
  c->effects = std::move(effects);
  return c;
}

using Type = ConsumableEffectType;

class Consumables : public ::testing::Test {
 protected:
  // 100 health, 50 mana (template defaults).
  std::shared_ptr<CharacterRuntime> Hero() { return testkit::Kit::Runtime(kit.Template("hero")); }
  // A hit of 1000 is far above the 100 health of a new hero, which leaves the character dead and
  // seriously injured.
  std::shared_ptr<CharacterRuntime> Fallen() {
    auto hero = Hero();
    hero->TakeDamage(1000.0f);
    return hero;
  }

  testkit::Kit kit;
};

TEST_F(Consumables, CanUseChecksInOrder) {
  auto heal = Item({Effect(Type::Heal, 30)});
  auto battleOnly = Item({Effect(Type::Heal, 30)});
  battleOnly->canUseOutOfBattle = false;
  auto peaceOnly = Item({Effect(Type::Heal, 30)});
  peaceOnly->canUseInBattle = false;
  // Neither effect counts: one has no kind, and the other is a modifier that would last 0 seconds.
  auto nothing = Item({Effect(Type::None, 30), Effect(Type::AddTemporaryStatModifier, 5, 0)});
  auto recovery = Item({Effect(Type::RecoverFromSeriousInjury, 40)});
  // On a healthy target recovery alone is refused, but the added heal gives the item another use,
  // so it passes.
  auto recoveryAndHeal = Item({Effect(Type::RecoverFromSeriousInjury, 40), Effect(Type::Heal, 5)});
  const struct {
    const char* name;
    // Raw pointers, so the shared pointers above must outlive the table. The targets have no other
    // owner and are held by the table itself.
    const ConsumableItemData* item;
    std::shared_ptr<CharacterRuntime> target;
    bool inBattle;
    const char* reason;  // "" when usable
  } cases[] = {
      {"no item", nullptr, Hero(), false, "消耗品数据无效。"},
      {"no target", heal.get(), nullptr, false, "未找到可作用的角色。"},
      {"battle refused", peaceOnly.get(), Hero(), true, "该消耗品不能在战斗中使用。"},
      {"out of battle refused", battleOnly.get(), Hero(), false, "该消耗品不能在当前场景使用。"},
      {"battle allowed", battleOnly.get(), Hero(), true, ""},
      {"dead without recovery", heal.get(), Fallen(), false,
       "目标角色处于重伤状态，需要使用恢复重伤的消耗品。"},
      {"no meaningful effect", nothing.get(), Hero(), false, "该消耗品未配置有效效果。"},
      {"recovery only on the healthy", recovery.get(), Hero(), false, "目标角色未处于重伤状态。"},
      {"recovery with another kind", recoveryAndHeal.get(), Hero(), false, ""},
      {"recovery on the fallen", recovery.get(), Fallen(), false, ""},
  };
  // Healing items pass for heroes at full health. CanUse does not look at how much is missing;
  // TryUse refuses that case later.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old text must be gone after a success, so CanUse has to clear the reason and not just
    // leave it alone.
    std::string reason = "stale";
    // An empty expected reason means usable, so its first character is the terminating zero.
    EXPECT_EQ(ConsumableUseService::CanUse(c.item, c.target.get(), c.inBattle, reason),
              *c.reason == 0);
    EXPECT_EQ(reason, c.reason);
  }
}

// The summary names what was gained, not what the item offers: 50 healing at 70 of 100 reads 30.
// Effects without a gain are left out, and one that works is enough for success. If nothing works,
// a single effect gets its own reason and several share a general one.
TEST_F(Consumables, UseResultsAndNoEffectReasons) {
  const struct {
    const char* name;
    std::vector<ConsumableEffectEntry> effects;
    float health;
    float mana;
    bool ok;
    const char* text;  // summary on success, reason on failure
  } cases[] = {
      {"heal at full", {Effect(Type::Heal, 50)}, 100, 50, false, "生命已满，无需使用。"},
      {"heal what is missing", {Effect(Type::Heal, 50)}, 70, 50, true, "恢复生命 30"},
      {"mana at full", {Effect(Type::RestoreMana, 10)}, 100, 50, false, "能量已满，无需使用。"},
      {"heal at full, mana missing",
       {Effect(Type::Heal, 50), Effect(Type::RestoreMana, 20)},
       100,
       10,
       true,
       "恢复法力 20"},
      {"two lines",
       {Effect(Type::Heal, 10), Effect(Type::RestoreMana, 5)},
       50,
       0,
       true,
       "恢复生命 10；恢复法力 5"},
      {"both full",
       {Effect(Type::Heal, 10), Effect(Type::RestoreMana, 5)},
       100,
       50,
       false,
       "消耗品没有可执行的有效效果。"},
      {"gain rounds half to even", {Effect(Type::Heal, 2.5f)}, 90, 50, true, "恢复生命 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hero = Hero();
    // Set directly on the stats, which avoids going through damage and its side effects.
    hero->Stats()->CurrentHealth = c.health;
    hero->Stats()->CurrentMana = c.mana;
    auto item = Item(c.effects);
    std::string summary = "stale";
    std::string reason = "stale";
    EXPECT_EQ(ConsumableUseService::TryUse(item.get(), hero.get(), summary, reason), c.ok);
    EXPECT_EQ(c.ok ? summary : reason, c.text);
    // The text that does not apply must come back empty, so a caller cannot show an old message.
    EXPECT_EQ(c.ok ? reason : summary, "");
  }
}

// Recovery sets health to the effect's value and ends the injured state in the same use, so the
// hero counts as alive again.
TEST_F(Consumables, RecoveryBringsTheFallenBack) {
  auto hero = Fallen();
  auto kit = Item({Effect(Type::RecoverFromSeriousInjury, 30)});
  std::string summary;
  std::string reason;
  ASSERT_TRUE(ConsumableUseService::TryUse(kit.get(), hero.get(), summary, reason)) << reason;
  EXPECT_EQ(summary, "重伤恢复，生命 30");
  EXPECT_TRUE(hero->IsAlive());
  EXPECT_EQ(hero->RecoveryState(), CharacterRecoveryState::Normal);
}

// A 20 percent buff lifts the maximum from 100 to 120, and current health goes from 50 to 60 to
// keep the same half.
TEST_F(Consumables, TimedBuffsKeepTheHealthRatioAndStack) {
  auto hero = Hero();
  hero->Stats()->CurrentHealth = 50.0f;
  auto tonic = Item(
      {Effect(Type::AddTemporaryStatModifier, 0.2f, 10, StatType::MaxHealth, StatModType::Percent)},
      "tonic");
  std::string summary;
  std::string reason;
  ASSERT_TRUE(ConsumableUseService::TryUse(tonic.get(), hero.get(), summary, reason)) << reason;
  EXPECT_FLOAT_EQ(hero->Stats()->MaxHealth.GetValue(), 120.0f);
  EXPECT_FLOAT_EQ(hero->Stats()->CurrentHealth, 60.0f);
  EXPECT_EQ(summary, "最大生命 +20%，持续 10 秒");
  // A second use adds another modifier beside the first instead of renewing its time. Both carry
  // the same source id, so that id names the kind of buff and not a single use.
  ASSERT_TRUE(ConsumableUseService::TryUse(tonic.get(), hero.get(), summary, reason));
  int matching = 0;
  for (const auto& m : hero->Stats()->MaxHealth.StatModifiers()) {
    // The id is made of item id, effect kind and stat, joined by bars.
    if (m->SourceID == "tonic|AddTemporaryStatModifier|MaxHealth") {
      ++matching;
      EXPECT_EQ(m->Duration, StatModDuration::Temporary);
      EXPECT_EQ(m->SourceType, StatModSourceType::Buff);
      EXPECT_FLOAT_EQ(m->RemainingDuration, 10.0f);
    }
  }
  EXPECT_EQ(matching, 2);

  // A blank item id would leave the first part of the source id empty, so "Consumable" stands in.
  // The text also keeps the half second of the duration.
  auto blank = Item({Effect(Type::AddTemporaryStatModifier, 5, 2.5f, StatType::Attack)}, " ");
  ASSERT_TRUE(ConsumableUseService::TryUse(blank.get(), hero.get(), summary, reason));
  EXPECT_EQ(summary, "攻击力 +5，持续 2.5 秒");
  EXPECT_EQ(hero->Stats()->Attack.StatModifiers().back()->SourceID,
            "Consumable|AddTemporaryStatModifier|Attack");
}

// The preview says 能量 for mana where the result summary says 法力. Halves round to the even number,
// so 50.5 becomes 50 and 1.5 becomes 2. Critical rate is shown as a percentage although its
// modifier is flat, and the effect without a kind gets no line.
TEST_F(Consumables, PreviewNamesManaDifferentlyAndRounds) {
  auto item = Item({Effect(Type::Heal, 50.5f), Effect(Type::RestoreMana, 20),
                    Effect(Type::AddTemporaryStatModifier, 0.1f, 8, StatType::CriticalRate),
                    Effect(Type::AddTemporaryStatModifier, -3, 5, StatType::Defense),
                    Effect(Type::RecoverFromSeriousInjury, 1.5f), Effect(Type::None, 9)});
  EXPECT_EQ(ConsumableUseService::BuildEffectDescription(item.get()),
            "恢复生命 50\n恢复能量 20\n暴击率 +10%，持续 8 秒\n防御 -3，持续 5 秒\n"
            "恢复重伤，生命设为 2");
  // No item and an item without effects both give empty text, so the caller needs no check of its
  // own.
  EXPECT_EQ(ConsumableUseService::BuildEffectDescription(nullptr), "");
  EXPECT_EQ(ConsumableUseService::BuildEffectDescription(Item({}).get()), "");
}

}  // namespace
}  // namespace game
