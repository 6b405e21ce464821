/*
 * Checks whether a consumable may be used on a character, applies its effects and builds the texts
 * shown for them. TryUse runs CanUse first, then hands the entries to ApplyEntry in turn and joins
 * the lines of those that took effect; if none did, NoEffectReason picks the explanation. Entries
 * without a meaningful value are skipped in the checks, in use and in the preview alike, so the
 * three agree on what counts.
 */
#include "game/Inventory/ConsumableUseService.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Text.h"
#include "game/Battle/BattleManager.h"
#include "game/Characters/CharacterRuntime.h"

namespace game {

namespace {

std::string Rounded(float value) { return std::to_string(eng::Mathf::RoundHalfEvenToInt(value)); }

struct EffectKinds {
  bool heal = false;
  bool mana = false;
  bool modifier = false;
  bool recovery = false;
  bool Any() const { return heal || mana || modifier || recovery; }
};

// Entries without a meaningful value leave no mark, so a heal of 0 beside a working recovery makes
// a recovery-only item. Null data gives no kind.
EffectKinds KindsOf(const ConsumableItemData* data) {
  EffectKinds kinds;
  if (!data) return kinds;
  for (const auto& entry : data->effects) {
    if (!entry.HasMeaningfulValue()) continue;
    switch (entry.effectType) {
      case ConsumableEffectType::Heal:
        kinds.heal = true;
        break;
      case ConsumableEffectType::RestoreMana:
        kinds.mana = true;
        break;
      case ConsumableEffectType::AddTemporaryStatModifier:
        kinds.modifier = true;
        break;
      case ConsumableEffectType::RecoverFromSeriousInjury:
        kinds.recovery = true;
        break;
      default:
        break;
    }
  }
  return kinds;
}

}  // namespace

bool ConsumableUseService::IsBattleRunning() {
  const BattleManager* battle = BattleManager::Instance();
  return battle && battle->IsBattleRunning();
}

bool ConsumableUseService::CanUse(const ConsumableItemData* data, const CharacterRuntime* target,
                                  std::string& reason) {
  return CanUse(data, target, IsBattleRunning(), reason);
}

bool ConsumableUseService::CanUse(const ConsumableItemData* data, const CharacterRuntime* target,
                                  bool battleRunning, std::string& reason) {
  reason.clear();
  if (!data) {
    reason = "消耗品数据无效。";
    return false;
  }
  if (!target || !target->Stats()) {
    reason = "未找到可作用的角色。";
    return false;
  }
  if (battleRunning) {
    if (!data->canUseInBattle) {
      reason = "该消耗品不能在战斗中使用。";
      return false;
    }
  } else if (!data->canUseOutOfBattle) {
    reason = "该消耗品不能在当前场景使用。";
    return false;
  }
  const EffectKinds kinds = KindsOf(data);
  // A target that is not alive accepts only items with a recovery entry. This stands before the
  // HasValidEffects test, so an item without valid effects reports the injury here, not the
  // missing effects.
  if (!target->IsAlive() && !kinds.recovery) {
    reason = "目标角色处于重伤状态，需要使用恢复重伤的消耗品。";
    return false;
  }
  if (!data->HasValidEffects()) {
    reason = "该消耗品未配置有效效果。";
    return false;
  }
  const bool needsRecovery = target->RecoveryState() == CharacterRecoveryState::SeriouslyInjured ||
                             !target->IsAlive() || target->Stats()->CurrentHealth <= 0.0f;
  const bool otherKind = kinds.heal || kinds.mana || kinds.modifier;
  // Recovery on a target that does not need it is refused when it is all the item offers. With a
  // heal, mana or modifier entry beside it the item passes, and ApplyEntry settles the recovery
  // entry.
  if (!needsRecovery && kinds.recovery && !otherKind) {
    reason = "目标角色未处于重伤状态。";
    return false;
  }
  return true;
}

// Partial success counts as use: if a heal gains nothing but the mana entry beside it does, the
// result is true with the mana line alone. Later entries work on the stats that earlier ones left.
bool ConsumableUseService::TryUse(const ConsumableItemData* data, CharacterRuntime* target,
                                  std::string& summary, std::string& reason) {
  summary.clear();
  if (!CanUse(data, target, reason)) return false;
  std::vector<std::string> lines;
  for (const auto& entry : data->effects) {
    if (!entry.HasMeaningfulValue()) continue;
    std::string line;
    if (ApplyEntry(data, entry, *target, line) && !eng::Text::IsBlank(line)) {
      lines.push_back(std::move(line));
    }
  }
  if (lines.empty()) {
    reason = NoEffectReason(data, target);
    return false;
  }
  summary = eng::Text::Join(lines, "；");
  reason.clear();
  return true;
}

bool ConsumableUseService::ApplyEntry(const ConsumableItemData* data,
                                      const ConsumableEffectEntry& entry, CharacterRuntime& target,
                                      std::string& line) {
  CharacterStats* stats = target.Stats();
  if (!stats) return false;
  switch (entry.effectType) {
    case ConsumableEffectType::Heal: {
      const float before = stats->CurrentHealth;
      target.Heal(std::max(entry.value, 0.0f));
      // The gain is measured on the stat, not taken from entry.value: health going from 90 to 100
      // on a heal of 30 reports 10. With a positive maximum, no gain means no effect; with a
      // maximum of 0 the entry counts even then.
      const float gained = std::max(stats->CurrentHealth - before, 0.0f);
      if (stats->MaxHealth.GetValue() > 0.0f && gained <= 0.0f) return false;
      line = "恢复生命 " + Rounded(gained);
      return true;
    }
    case ConsumableEffectType::RestoreMana: {
      const float before = stats->CurrentMana;
      stats->RestoreMana(std::max(entry.value, 0.0f));
      const float maxMana = stats->MaxMana.GetValue();
      // Clamping comes before the gain is taken, so surplus cut off here is not reported: with a
      // maximum of 50, mana raised from 40 to 60 ends at 50 and reads as 10.
      if (entry.clampCurrentValueToMax && stats->CurrentMana > maxMana)
        stats->CurrentMana = maxMana;
      const float gained = std::max(stats->CurrentMana - before, 0.0f);
      if (maxMana > 0.0f && gained <= 0.0f) return false;
      line = "恢复法力 " + Rounded(gained);
      return true;
    }
    case ConsumableEffectType::AddTemporaryStatModifier: {
      CharacterStat* stat = stats->GetStat(entry.targetStat);
      if (!stat) return false;
      auto modifier = std::make_shared<StatModifier>(
          entry.value, entry.statModType, StatModDuration::Temporary, StatModSourceType::Buff,
          ModifierSourceId(data, entry), std::max(entry.duration, 0.0f));
      // A change to either maximum runs as a callback inside ApplyPassiveResourceRatioSync, which
      // can so act both before and after it; other stats take the modifier directly.
      if (entry.targetStat == StatType::MaxHealth || entry.targetStat == StatType::MaxMana) {
        target.ApplyPassiveResourceRatioSync([&] { stat->AddModifier(modifier); });
      } else {
        stat->AddModifier(modifier);
      }
      // Both current values are checked whichever stat was modified. If health still stands at 95
      // against a new maximum of 80, it drops to 80.
      if (entry.clampCurrentValueToMax) {
        stats->CurrentHealth = std::min(stats->CurrentHealth, stats->MaxHealth.GetValue());
        stats->CurrentMana = std::min(stats->CurrentMana, stats->MaxMana.GetValue());
      }
      line = BuffLine(entry);
      return true;
    }
    case ConsumableEffectType::RecoverFromSeriousInjury: {
      if (!target.RecoverFromSeriousInjury(entry.value)) return false;
      line = "重伤恢复，生命 " + Rounded(stats->CurrentHealth);
      return true;
    }
    default:
      return false;
  }
}

// A specific text is possible only when the item has a single kind of effect; a mix gets the
// generic one. The full-health and full-mana tests need a positive maximum, since 0 out of 0 would
// otherwise pass as full.
std::string ConsumableUseService::NoEffectReason(const ConsumableItemData* data,
                                                 const CharacterRuntime* target) {
  const std::string generic = "消耗品没有可执行的有效效果。";
  const EffectKinds kinds = KindsOf(data);
  if (!target || !target->Stats() || !data || !kinds.Any()) return generic;
  const CharacterStats& stats = *target->Stats();
  const bool recoveryOnly = kinds.recovery && !kinds.heal && !kinds.mana && !kinds.modifier;
  if (recoveryOnly && target->RecoveryState() == CharacterRecoveryState::Normal &&
      target->IsAlive() && stats.CurrentHealth > 0.0f) {
    return "目标角色未处于重伤状态。";
  }
  const float maxHealth = stats.MaxHealth.GetValue();
  if (kinds.heal && !kinds.mana && !kinds.modifier && !kinds.recovery && maxHealth > 0.0f &&
      stats.CurrentHealth >= maxHealth) {
    return "生命已满，无需使用。";
  }
  const float maxMana = stats.MaxMana.GetValue();
  if (kinds.mana && !kinds.heal && !kinds.modifier && !kinds.recovery && maxMana > 0.0f &&
      stats.CurrentMana >= maxMana) {
    return "能量已满，无需使用。";
  }
  return generic;
}

// Shows the configured amounts, since no target is known here; the lines from TryUse show what was
// gained.
std::string ConsumableUseService::BuildEffectDescription(const ConsumableItemData* data) {
  if (!data || data->effects.empty()) return {};
  std::vector<std::string> lines;
  for (const auto& entry : data->effects) {
    if (!entry.HasMeaningfulValue()) continue;
    std::string line;
    switch (entry.effectType) {
      case ConsumableEffectType::Heal:
        line = "恢复生命 " + Rounded(entry.value);
        break;
      case ConsumableEffectType::RestoreMana:
        line = "恢复能量 " + Rounded(entry.value);
        break;
      case ConsumableEffectType::AddTemporaryStatModifier:
        line = BuffLine(entry);
        break;
      case ConsumableEffectType::RecoverFromSeriousInjury:
        line = "恢复重伤，生命设为 " + Rounded(entry.value);
        break;
      default:
        break;
    }
    if (!eng::Text::IsBlank(line)) lines.push_back(std::move(line));
  }
  return eng::Text::Join(lines, "\n");
}

std::string ConsumableUseService::BuffLine(const ConsumableEffectEntry& entry) {
  float value = entry.value;
  std::string suffix;
  // Fractions become percentages for a percent modifier and also for a flat one on a percent-like
  // stat: 0.15 shows as +15%. A negative number brings its own minus sign, so only the plus is
  // added.
  if (entry.statModType == StatModType::Percent || IsPercentLikeStat(entry.targetStat)) {
    value *= 100.0f;
    suffix = "%";
  }
  const std::string prefix = value > 0.0f ? "+" : "";
  return GetBuffStatDisplayName(entry.targetStat) + " " + prefix + eng::Text::FormatUpTo(value, 2) +
         suffix + "，持续 " + eng::Text::FormatUpTo(entry.duration, 2) + " 秒";
}

std::string ConsumableUseService::GetBuffStatDisplayName(StatType stat) {
  // Indexed by the number behind StatType, so the order must match the enum, and a stat that
  // IsValidStatType accepts needs an entry here.
  static const char* const kNames[] = {"最大生命", "最大法力", "攻击力",   "防御",     "攻速",
                                       "攻击间隔", "暴击率",   "暴击伤害", "吸血",     "魔抗",
                                       "物抗",     "闪避率",   "学识",     "攻击距离", "移动距离"};
  if (IsValidStatType(stat)) return kNames[static_cast<int>(stat)];
  return StatTypeName(stat);
}

std::string ConsumableUseService::EffectTypeName(ConsumableEffectType type) {
  switch (type) {
    case ConsumableEffectType::None:
      return "None";
    case ConsumableEffectType::Heal:
      return "Heal";
    case ConsumableEffectType::RestoreMana:
      return "RestoreMana";
    case ConsumableEffectType::AddTemporaryStatModifier:
      return "AddTemporaryStatModifier";
    case ConsumableEffectType::RecoverFromSeriousInjury:
      return "RecoverFromSeriousInjury";
  }
  return std::to_string(static_cast<int>(type));
}

std::string ConsumableUseService::ModifierSourceId(const ConsumableItemData* data,
                                                   const ConsumableEffectEntry& entry) {
  // Two entries of one item with the same effect type and stat get the same id, even if value or
  // duration differ. Items with blank ids share theirs likewise.
  const std::string id =
      data && !eng::Text::IsBlank(data->itemID) ? data->itemID : std::string("Consumable");
  return id + "|" + EffectTypeName(entry.effectType) + "|" + StatTypeName(entry.targetStat);
}

}  // namespace game
