#pragma once

#include <cstdint>
#include <memory>

#include "game/Characters/SkillResolvedData.h"

namespace game {

class BattleUnitRuntime;

// A module that chooses the cast's target for the battle.
class ISkillBattleTargetResolver {
 public:
  virtual ~ISkillBattleTargetResolver() = default;
  virtual bool TryResolveTarget(const std::shared_ptr<BattleUnitRuntime>& caster,
                                const SkillResolvedData& resolvedData,
                                std::shared_ptr<BattleUnitRuntime>& target,
                                int32_t& requiredRange) const = 0;
};

}  // namespace game
