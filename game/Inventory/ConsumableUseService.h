#pragma once

#include <string>

#include "game/Inventory/ConsumableItemData.h"

namespace game {

class CharacterRuntime;

// Uses consumables on one character: heal, restore mana, timed stat buffs, recovery from serious
// injury. Stateless; taking the used piece out of a grid is the caller's business.
class ConsumableUseService {
 public:
  // Whether the scene's battle manager exists and runs a battle.
  static bool IsBattleRunning();

  // Reason is empty on success. The first form asks IsBattleRunning; the second is the rule for
  // a known battle state.
  static bool CanUse(const ConsumableItemData* data, const CharacterRuntime* target,
                     std::string& reason);
  static bool CanUse(const ConsumableItemData* data, const CharacterRuntime* target,
                     bool battleRunning, std::string& reason);
  // Applies every meaningful effect in order. False (nothing to consume) when nothing took effect.
  static bool TryUse(const ConsumableItemData* data, CharacterRuntime* target, std::string& summary,
                     std::string& reason);
  // The item popup's preview, one line per meaningful effect.
  static std::string BuildEffectDescription(const ConsumableItemData* data);

  // The consumable buff's display name of a stat (shorter than the equipment texts).
  static std::string GetBuffStatDisplayName(StatType stat);
  static std::string EffectTypeName(ConsumableEffectType type);
  // itemID|EffectType|Stat; "Consumable" stands in for a missing or blank id.
  static std::string ModifierSourceId(const ConsumableItemData* data,
                                      const ConsumableEffectEntry& entry);

 private:
  static bool ApplyEntry(const ConsumableItemData* data, const ConsumableEffectEntry& entry,
                         CharacterRuntime& target, std::string& line);
  static std::string BuffLine(const ConsumableEffectEntry& entry);
  static std::string NoEffectReason(const ConsumableItemData* data, const CharacterRuntime* target);
};

}  // namespace game
