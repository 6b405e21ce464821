#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Characters/SkillResolvedData.h"
#include "game/Common/DamageInfo.h"
#include "game/Common/DamageResult.h"

namespace game {

class CharacterBase;
class CharacterRuntime;
class SkillDefinitionSO;

// The characters one cast hit, shared between the module that fills it and the traits that read
// it after the cast.
using SkillHitList = std::shared_ptr<std::vector<std::shared_ptr<CharacterRuntime>>>;

// The state of one cast (or preview). Shared: projectile landings hold it past the cast routine.
// Scene units are held through eng::Ref, so a unit returned to its pool reads as gone.
class SkillContext {
 public:
  SkillContext(std::shared_ptr<const SkillDefinitionSO> skill, const SkillResolvedData& resolved,
               CharacterBase* casterUnit, CharacterBase* targetUnit);

  std::shared_ptr<const SkillDefinitionSO> definition;
  int32_t skillLevel = 1;
  float manaCost = 0.0f;
  eng::Ref<CharacterBase> caster;
  eng::Ref<CharacterBase> target;
  DamageType damageType = DamageType::Physical;
  float baseDamage = 0.0f;
  float attackRatio = 0.0f;
  float intelligenceRatio = 0.0f;
  float summonHealthScale = 0.0f;
  float fortifyDuration = 0.0f;
  float fortifyPhysicalResistBonus = 0.0f;
  float fortifyMagicResistBonus = 0.0f;
  float cooldown = 0.0f;
  float windupTime = 0.0f;
  float castTime = 0.0f;
  float recoverTime = 0.0f;
  float finalDamageMultiplier = 1.0f;
  float finalHealMultiplier = 1.0f;
  float ignorePhysicalResistPercent = 0.0f;
  float ignoreMagicalResistPercent = 0.0f;
  float dualCastChance = 0.0f;
  float dualCastEffectMultiplier = 1.0f;
  bool skipDefaultImpact = false;
  bool healedPrimaryTarget = false;
  bool damagedPrimaryTarget = false;
  bool healedCriticalTarget = false;
  bool dualCastTriggered = false;
  eng::Ref<CharacterBase> healedTarget;
  eng::Ref<CharacterBase> damagedTarget;
  DamageResult executedDamageResult;
  bool hasExecutedDamageResult = false;

  float ComputeFinalDamage() const;
  float ComputeFinalHeal() const;

  // The packet every skill hit uses: critical chance and multiplier from the caster, the two
  // ignore-resist percents clamped to [0, 1], the caster's runtime as source and the skill id
  // (or fallbackSourceId without a skill) as source id.
  DamageInfo BuildSkillDamageInfo(float damage, DamageType type,
                                  std::string_view fallbackSourceId) const;
  std::shared_ptr<CharacterRuntime> CasterRuntime() const;
  std::string SkillId(std::string_view fallback) const;

  // ---- keyed bag; values keep their exact type and read back only as that type
  template <class T>
  void SetRuntime(std::string_view key, T value) {
    if (IsBlankKey(key)) return;
    bag_[std::string(key)] = std::any(std::move(value));
  }
  // Values (int32_t, float, bool, SkillHitList, eng::Ref<...>): out is first reset to T{}.
  template <class T>
  bool TryGetRuntimeValue(std::string_view key, T& out) const {
    out = T{};
    const std::any* stored = Find(key);
    if (!stored) return false;
    const T* typed = std::any_cast<T>(stored);
    if (!typed) return false;
    out = *typed;
    return true;
  }
  // The stored value, or fallback when the key is absent or holds another type.
  template <class T>
  T RuntimeValueOr(std::string_view key, T fallback) const {
    T value{};
    return TryGetRuntimeValue(key, value) ? value : fallback;
  }
  // Handles (SkillHitList, eng::Ref<...>): true only when the stored handle is set.
  template <class T>
  bool TryGetRuntime(std::string_view key, T& out) const {
    return TryGetRuntimeValue(key, out) && static_cast<bool>(out);
  }
  bool HasRuntime(std::string_view key) const { return Find(key) != nullptr; }
  void ClearRuntime(std::string_view key);

  // ---- deferred impact
  void BeginDeferredImpact();
  void CompleteDeferredImpact();
  void CompleteDeferredImpact(const DamageResult& result, bool hasDamageResult);
  bool HasDeferredImpactPending() const { return deferredPending_; }
  bool IsDeferredImpactResolved() const { return !deferredPending_ || deferredResolved_; }

 private:
  static bool IsBlankKey(std::string_view key);
  const std::any* Find(std::string_view key) const;

  std::unordered_map<std::string, std::any> bag_;
  bool deferredPending_ = false;
  bool deferredResolved_ = false;
};

}  // namespace game
