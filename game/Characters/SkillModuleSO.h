#pragma once

#include <memory>

#include "engine/io/Asset.h"

namespace game {

class SkillContext;

// A behaviour asset of a skill. The cast calls the three steps on every module of the skill in
// list order; a module may also implement ISkillBattleTargetResolver and
// ISkillCustomImpactExecutor. Modules keep no per-cast state outside the context.
class SkillModuleSO : public eng::Asset {
 public:
  virtual void OnWindup(const std::shared_ptr<SkillContext>& context) const;
  virtual void OnCast(const std::shared_ptr<SkillContext>& context) const;
  virtual void OnRecover(const std::shared_ptr<SkillContext>& context) const;
};

}  // namespace game
