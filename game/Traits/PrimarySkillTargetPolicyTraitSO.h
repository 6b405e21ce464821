/*
 * Declares a trait that works when applied and removed, not on each cast, and keeps its override
 * in the CharacterRuntime.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Common/BattleTargetPolicy.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Gives the primary skill its own target policy.
class PrimarySkillTargetPolicyTraitSO : public CharacterTraitDefinitionSO {
 public:
  // Read when the trait is applied; a later change does not reach an override already set.
  BattleTargetPolicy targetPolicy = BattleTargetPolicy::LowestHealthPercent;

  void OnApplied(CharacterRuntime& runtime, const std::string& sourceKey) const override;
  void OnRemoved(CharacterRuntime& runtime, const std::string& sourceKey) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
