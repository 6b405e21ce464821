/*
 * Declares a skill module that picks its own target and carries out its own impact, through two
 * interfaces added to the SkillModuleSO base. The public fields hold the tuning values an asset
 * starts with, and Read and Resolve are the loading overrides. Both battle overrides are const, so
 * a cast cannot write to those fields through them and hands its results back through reference
 * parameters.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/AssetRef.h"
#include "game/Characters/SkillModuleSO.h"
#include "game/Common/DamageInfo.h"
#include "game/Skills/ISkillBattleTargetResolver.h"
#include "game/Skills/ISkillCustomImpactExecutor.h"

namespace game {

class CharacterBase;
class CharacterRuntime;
class CharacterStat;
class CharacterStatTemplateSO;

// Calls allied summons onto the battlefield until the caster has the wanted number alive.
class SummonDroneSkillModuleSO : public SkillModuleSO,
                                 public ISkillBattleTargetResolver,
                                 public ISkillCustomImpactExecutor {
 public:
  // The text is the key, not the constant's name, so changing a literal cuts off any code or data
  // that spells out the old text.
  static constexpr const char* RuntimeKeySummonCount = "SummonDrone.Count";
  static constexpr const char* RuntimeKeyHealthScaleAdd = "SummonDrone.HealthScaleAdd";
  static constexpr const char* RuntimeKeyAttackScaleAdd = "SummonDrone.AttackScaleAdd";
  static constexpr const char* RuntimeKeyAttackScaleMultiplier =
      "SummonDrone.AttackScaleMultiplier";
  static constexpr const char* RuntimeKeyPhysicalResistBonus = "SummonDrone.PhysicalResistBonus";
  static constexpr const char* RuntimeKeyMagicResistBonus = "SummonDrone.MagicResistBonus";
  static constexpr const char* RuntimeKeyHitDodgeDebuffPercent =
      "SummonDrone.HitDodgeDebuffPercent";
  static constexpr const char* RuntimeKeyHitDodgeDebuffDuration =
      "SummonDrone.HitDodgeDebuffDuration";
  static constexpr const char* RuntimeKeyOwnerManaRestoreOnHit =
      "SummonDrone.OwnerManaRestoreOnHit";
  static constexpr const char* RuntimeKeySpawnedCount = "SummonDrone.SpawnedCount";

  eng::AssetRef<CharacterStatTemplateSO> summonTemplate;
  int32_t baseSummonCount = 1;
  float attackFromIntelligenceRatio = 1.0f;
  float baseHealthScale = 1.0f;
  DamageType summonAttackDamageType = DamageType::Magical;
  float basePhysicalResistBonus = 0.0f;
  float baseMagicResistBonus = 0.0f;

  // Target and range come back through the last two reference parameters, so the caller must
  // supply a variable for each and test the bool separately.
  bool TryResolveTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                        const SkillResolvedData& resolvedData,
                        std::shared_ptr<BattleUnitRuntime>& target,
                        int32_t& requiredRange) const override;
  bool ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                     DamageResult& damageResult) const override;

  // Static, so an id can be built from a caster without having a module at hand.
  static std::string BuildSummonOwnerId(const CharacterBase* caster);

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
  void Resolve(eng::AssetResolver& resolver) override;

 private:
  // Eight floats follow each other here, so the compiler cannot notice two swapped arguments;
  // check the order at each call. The caster comes as a const reference and is not changed through
  // it.
  std::shared_ptr<CharacterRuntime> CreateSummonRuntime(
      const CharacterRuntime& casterRuntime, float attackFromIntelligence, float attackScale,
      float healthScale, float physicalResist, float magicResist, float hitDodgeDebuffPercent,
      float hitDodgeDebuffDuration, float ownerManaRestoreOnHit) const;
  // The stat is a non-const pointer because the modifier is put on the caller's object, labelled
  // with sourceId.
  static void AddPermanentStatModifier(CharacterStat* stat, float value,
                                       const std::string& sourceId);
};

}  // namespace game
