#pragma once

#include <memory>
#include <string>

#include "game/Characters/SkillContext.h"
#include "game/Common/DamageInfo.h"
#include "game/Common/StatType.h"

namespace game {

class BattleUnitRuntime;
class CharacterBase;
class CharacterRuntime;
class CharacterStat;
class CharacterStats;

// Small steps the catalog traits share.
class TraitEffects {
 public:
  static void AddTemporaryModifier(CharacterStat* stat, float value, StatModType modType,
                                   StatModSourceType sourceType, const std::string& sourceId,
                                   float durationSeconds);
  // Damage that cannot crit, of a set amount and type, from source (may be null).
  static DamageInfo FixedDamage(float amount, DamageType type,
                                std::shared_ptr<CharacterRuntime> source, std::string sourceId,
                                bool reflected = false);
  // The hit list under key, or null.
  static SkillHitList HitList(const SkillContext& context, const char* key);
  // Lowers one stat of every living target in the hit list under key by |penalty| percent for
  // at least a tenth of a second. Each hit gets its own source "<traitId>|<tag>|<frame>|<index>"
  // so hits in one cast stack.
  static void DebuffHitTargets(const SkillContext& context, const char* hitListKey,
                               CharacterStat CharacterStats::*stat, float penalty,
                               const std::string& traitId, const char* tag, float durationSeconds);
  // The runtime's unit and its battle record, when it is in a battle.
  static std::shared_ptr<BattleUnitRuntime> BattleRecord(const CharacterRuntime& runtime);
  // The bag adders of the module-parameter traits.
  static void AddInt(SkillContext& context, const char* key, int32_t amount);
  static void AddFloat(SkillContext& context, const std::string& key, float amount);
  static float StoredFloat(const SkillContext& context, const std::string& key, float fallback);
  // Whether a unit stands on the side opposing the holder's unit. Without battle records the
  // test falls back to "someone other than the holder".
  static bool IsOpponentOf(const CharacterRuntime& holder, const CharacterBase* unit);
};

}  // namespace game
