/*
 * Declares a skill module that replaces the usual single impact with several projectile hits. The
 * authored values are read and resolved first, and ExecuteImpact then uses them without changing
 * the module, keeping the state of a running volley outside it. Counting, target assignment and
 * lane spacing are separate public steps that can be called without running an impact.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/io/AssetRef.h"
#include "game/Battle/BattleUnitRuntime.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Common/DamageInfo.h"
#include "game/Skills/ISkillCustomImpactExecutor.h"

namespace game {

class CharacterBase;
class SkillProjectileStyleSO;

// A volley of arcing projectiles: the primary target first, then the nearest other enemies,
// leftovers on the primary in parallel lanes. Every landing is one full skill hit.
class AcidBombVolleySkillModuleSO : public SkillModuleSO, public ISkillCustomImpactExecutor {
 public:
  // Context key of an int32_t added to projectileCount; a negative value counts as 0.
  static constexpr const char* RuntimeKeyAdditionalProjectileCount =
      "AcidBombVolley.AdditionalProjectileCount";
  // Context key of the shared list of character runtimes hit so far, one entry for each; it can
  // still grow while projectiles are in flight.
  static constexpr const char* RuntimeKeyHitTargets = "AcidBombVolley.HitTargets";

  // Before any bonus; the resolved total is at least 1.
  int32_t projectileCount = 3;
  eng::AssetRef<SkillProjectileStyleSO> projectileStyle;
  eng::Vector3 projectileOriginOffset{0.12f, 0.2f, 0.0f};
  eng::Vector3 projectileTargetOffset{0.0f, 0.16f, 0.0f};
  // Distance between neighbouring lanes; 0 or less puts all projectiles on one path.
  float sameTargetLaneSpacing = 0.18f;
  // Extra wait per position in the volley; a negative value counts as 0.
  float projectileLaunchDelayStep = 0.06f;
  DamageType damageType = DamageType::Magical;

  bool ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                     DamageResult& damageResult) const override;

  int32_t ResolveProjectileCount(const SkillContext& context) const;
  static std::vector<CharacterBase*> BuildProjectileTargets(
      int32_t totalProjectiles, const std::vector<CharacterBase*>& orderedTargets,
      CharacterBase* primaryTarget);
  // sameTargetIndex starts at 0 and runs below sameTargetTotal; both refer to projectiles sharing
  // one target.
  eng::Vector3 ComputeSameTargetLaneOffset(eng::Vector3 start, eng::Vector3 target,
                                           int32_t sameTargetIndex, int32_t sameTargetTotal) const;
  std::vector<CharacterBase*> BuildOrderedTargets(const BattleUnitRuntime& casterUnit,
                                                  CharacterBase* primaryTarget) const;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;

 private:
  static CharacterBase* ResolvePrimaryTarget(const SkillContext& context,
                                             const BattleUnitRuntime& casterUnit);
  static void SortCandidatesByPriority(const BattleUnitRuntime& casterUnit,
                                       BattleUnitList& candidates);
  static int32_t CountPreviousTargetOccurrences(const std::vector<CharacterBase*>& targets,
                                                const CharacterBase* target, size_t beforeIndex);
  static int32_t CountTargetOccurrences(const std::vector<CharacterBase*>& targets,
                                        const CharacterBase* target);
  DamageResult ApplyProjectileDamage(const SkillContext& context, CharacterBase& target) const;
};

}  // namespace game
