#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Common/BattleTargetPolicy.h"
#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// Raises the skill cast chance and may replace the target policy.
class BattleBehaviorTraitSO : public CharacterTraitDefinitionSO {
 public:
  float addSkillCastChance = 0.0f;
  bool overrideTargetPolicy = false;
  BattleTargetPolicy targetPolicy = BattleTargetPolicy::FrontlineFirst;

  void OnApplied(CharacterRuntime& runtime, const std::string& sourceKey) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
