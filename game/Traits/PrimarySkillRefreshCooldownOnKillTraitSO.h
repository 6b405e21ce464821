#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/TraitBase/CharacterTraitDefinitionSO.h"

namespace game {

// A kill with the primary skill makes it ready again.
class PrimarySkillRefreshCooldownOnKillTraitSO : public CharacterTraitDefinitionSO {
 public:
  void OnKilledTarget(CharacterRuntime& runtime,
                      const std::shared_ptr<CharacterRuntime>& targetRuntime, SkillContext& context,
                      const DamageResult& damageResult) const override;

  void Read(const eng::Json& json, eng::AssetReader& reader) override;
};

}  // namespace game
