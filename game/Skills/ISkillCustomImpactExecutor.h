#pragma once

#include <memory>

#include "game/Common/DamageResult.h"

namespace game {

class SkillContext;

// A module that owns the cast's impact instead of the default single-target hit. The context is
// shared so that projectile landings may complete it on later frames.
class ISkillCustomImpactExecutor {
 public:
  virtual ~ISkillCustomImpactExecutor() = default;
  virtual bool ExecuteImpact(const std::shared_ptr<SkillContext>& context,
                             DamageResult& damageResult) const = 0;
};

}  // namespace game
